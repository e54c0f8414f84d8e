// showwatch --log FILE --ready FILE --stop FILE [--life MS]
// Writes down every top-level window that becomes visible while it runs, so that a test
// can show that a program never showed a window. Each line of the log is
//     SHOWN|<file name of the window's program>|<window class>|<title>
// Windows are seen two ways: the system's show events (out of context, for every
// process) and a look over all top-level windows every 20 ms, which also catches a
// window that was created visible. Windows visible before the start do not count.
// The file named by --ready is created once the watch runs; the program ends when the
// file named by --stop exists, or after --life milliseconds (default 120000).
#include <windows.h>

#include <tlhelp32.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

std::string g_log;
std::set<HWND> g_seen;

std::string Argument(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return argv[i + 1];
    return "";
}

bool Exists(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Append(const std::string& path, const std::string& line) {
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ProgramOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return "?";
    std::string name = "?";
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID == processId) name = entry.szExeFile;
    CloseHandle(snapshot);
    return name;
}

void Note(HWND window) {
    if (!IsWindow(window) || GetAncestor(window, GA_ROOT) != window) return;
    if (!IsWindowVisible(window) || !g_seen.insert(window).second) return;
    char className[256] = {}, title[512] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    Append(g_log, "SHOWN|" + ProgramOf(window) + "|" + className + "|" + title + "\r\n");
}

BOOL CALLBACK Baseline(HWND window, LPARAM) {
    if (IsWindowVisible(window)) g_seen.insert(window);
    return TRUE;
}

BOOL CALLBACK Look(HWND window, LPARAM) {
    Note(window);
    return TRUE;
}

void CALLBACK ShowEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (object == OBJID_WINDOW) Note(window);
}

} // namespace

int main(int argc, char** argv) {
    g_log = Argument(argc, argv, "--log");
    const std::string ready = Argument(argc, argv, "--ready");
    const std::string stop = Argument(argc, argv, "--stop");
    const std::string life = Argument(argc, argv, "--life");
    if (g_log.empty() || ready.empty() || stop.empty()) return 2;
    const DWORD end = GetTickCount() + (life.empty() ? 120000 : std::atoi(life.c_str()));

    EnumWindows(Baseline, 0);
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr,
                                               ShowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    Append(ready, hook ? "hook\r\n" : "poll\r\n");
    while (!Exists(stop) && static_cast<int>(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        EnumWindows(Look, 0);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    if (hook) UnhookWinEvent(hook);
    return 0;
}
