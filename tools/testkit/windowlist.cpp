// windowlist
// Prints what a test that waited in vain needs to know about the Wine world: every
// process ("PROCESS|id|parent id|threads|program") and every top-level window
// ("WINDOW|handle|process id|program|class|visible or hidden|answers or hung|title").
// A window "answers" when its thread handles a sent message within a second.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<DWORD, std::string> g_programs;

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char className[257] = {};
    WCHAR title[256] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD_PTR result = 0;
    const bool answers =
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
    // The title through the window manager's copy, which never waits for the window.
    InternalGetWindowText(window, title, 256);
    char narrow[768] = {};
    WideCharToMultiByte(CP_UTF8, 0, title, -1, narrow, sizeof narrow, nullptr, nullptr);
    std::printf("WINDOW|%p|%lu|%s|%s|%s|%s|%s\n", static_cast<void*>(window), processId,
                g_programs.count(processId) ? g_programs[processId].c_str() : "?", className,
                IsWindowVisible(window) ? "visible" : "hidden", answers ? "answers" : "hung",
                narrow);
    return TRUE;
}

} // namespace

int main() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more;
             more = Process32Next(snapshot, &entry)) {
            g_programs[entry.th32ProcessID] = entry.szExeFile;
            std::printf("PROCESS|%lu|%lu|%lu|%s\n", entry.th32ProcessID,
                        entry.th32ParentProcessID, entry.cntThreads, entry.szExeFile);
        }
        CloseHandle(snapshot);
    }
    EnumWindows(PrintWindow, 0);
    std::fflush(stdout);
    return 0;
}
