// engineprobe: a setup engine for tests. It appends to the file named by the
// environment variable STUB_PROBE_REPORT what it received from the kernel:
//     CMDLINE=<its command line>
//     CWD=<its current folder>
//     EXE=<its own path>
//     FILE=<name below its folder>|<size>|<DOS date-time, hexadecimal>   (one per file)
//     ATOM=1 or 0    whether the hand-over atom of its /TH_ID= exists
//     SHOW=<the show state it was started with, or -1 when none was given>
//     KERNEL=<1 or 0: visible>|<title>  the window of class /OriginExe= (the kernel that
//                        started it), or KERNEL=none
// and then does what its options say. The options are its command line (the extra
// text of its record, after "*", comes there) followed by the text of a file
// "engineprobe.txt" beside it:
//     /DeleteAtom        deletes the hand-over atom: the run counts as completed
//     /HoldClass=MS      a child process keeps a window of class ".SDialog_Class_Name."
//                        + id open for MS milliseconds after this process has ended
//     /WaitFor=FILE      waits (at most 60 s) until FILE exists before it ends
//     /ExitCode=N        ends with N (decimal or 0x hexadecimal, all 32 bits)
// The child reports "HELD=<ms>" and then "WINDOW GONE" just before its window goes.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string g_report;

void Report(const std::string& line) {
    if (g_report.empty()) return;
    HANDLE file =
        CreateFileA(g_report.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The value after `name` up to the next blank (or the end), or empty; `found` tells
// whether the name occurs at all.
std::string Option(const std::string& options, const std::string& name, bool* found = nullptr) {
    const size_t at = options.find(name);
    if (found) *found = at != std::string::npos;
    if (at == std::string::npos) return "";
    const size_t start = at + name.size();
    const size_t end = options.find_first_of(" \r\n", start);
    return options.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string ReadText(const std::string& path) {
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

void ListFiles(const std::string& folder, const std::string& prefix) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListFiles(folder + "\\" + name, prefix + name + "\\");
            continue;
        }
        FILETIME local;
        WORD date = 0, time = 0;
        FileTimeToLocalFileTime(&found.ftLastWriteTime, &local);
        FileTimeToDosDateTime(&local, &date, &time);
        char stamp[16];
        wsprintfA(stamp, "%08lX", (static_cast<unsigned long>(date) << 16) | time);
        Report("FILE=" + prefix + name + "|" + std::to_string(found.nFileSizeLow) + "|" + stamp);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

LRESULT CALLBACK HeldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        Report("WINDOW GONE");
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The child: a window of the engine's class that outlives the engine's process.
int HoldWindow(const std::string& className, UINT ms) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = HeldWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className.c_str();
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, className.c_str(), "engine", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    Report("HELD=" + std::to_string(ms));
    SetTimer(window, 1, ms, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}

// The text between the double quotes after `name`, or empty.
std::string QuotedOption(const std::string& options, const std::string& name) {
    const size_t at = options.find(name + "\"");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 1;
    const size_t end = options.find('"', start);
    return end == std::string::npos ? "" : options.substr(start, end - start);
}

// The kernel names its window class after its own path.
std::string KernelWindow(const std::string& kernelPath) {
    const HWND window = kernelPath.empty() ? nullptr : FindWindowA(kernelPath.c_str(), nullptr);
    if (!window) return "none";
    char title[512] = {};
    GetWindowTextA(window, title, sizeof title);
    return std::string(IsWindowVisible(window) ? "1" : "0") + "|" + title;
}

} // namespace

int main() {
    const char* report = std::getenv("STUB_PROBE_REPORT");
    g_report = report ? report : "";
    const std::string commandLine = GetCommandLineA();
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string folder = std::string(exe).substr(0, std::string(exe).rfind('\\'));
    const std::string options = commandLine + " " + ReadText(folder + "\\engineprobe.txt");
    const std::string id = Option(options, "/TH_ID=");

    const std::string heldClass = Option(options, "/HoldChild=");
    if (!heldClass.empty())
        return HoldWindow(heldClass,
                          static_cast<UINT>(std::atoi(Option(options, "/HoldMs=").c_str())));

    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    Report("CMDLINE=" + commandLine);
    Report(std::string("CWD=") + cwd);
    Report(std::string("EXE=") + exe);
    ListFiles(folder, "");
    const std::string atomName = "AutoUpdateAtomTokenByZavrex" + id;
    const ATOM atom = GlobalFindAtomA(atomName.c_str());
    Report(std::string("ATOM=") + (atom ? "1" : "0"));
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    Report("SHOW=" +
           std::to_string(startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : -1));

    Report("KERNEL=" + KernelWindow(QuotedOption(options, "/OriginExe=")));

    bool deleteAtom = false;
    Option(options, "/DeleteAtom", &deleteAtom);
    if (deleteAtom && atom) GlobalDeleteAtom(atom);

    const std::string holdMs = Option(options, "/HoldClass=");
    if (!holdMs.empty()) {
        std::string child = "\"" + std::string(exe) + "\" /HoldChild=.SDialog_Class_Name." + id +
                            " /HoldMs=" + holdMs;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessA(nullptr, child.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &info)) {
            // Ends only once the child's window is up, so that the kernel sees it.
            const std::string heldName = ".SDialog_Class_Name." + id;
            for (int i = 0; i < 600 && !FindWindowA(heldName.c_str(), nullptr); ++i)
                Sleep(100);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
    }

    const std::string waitFor = Option(options, "/WaitFor=");
    for (int i = 0; !waitFor.empty() && i < 600 &&
                    GetFileAttributesA(waitFor.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++i)
        Sleep(100);

    const std::string exitCode = Option(options, "/ExitCode=");
    const unsigned long code = std::strtoul(exitCode.c_str(), nullptr, 0);
    Report("EXIT=" + exitCode);
    ExitProcess(static_cast<UINT>(code));
}
