// testproduct [LOGFILE MODE]
// A stand-in for the installed product that the agent stops before an update. It opens
// one visible, titled top-level window on its main thread (the window the agent's
// close and quit requests find) and answers them as MODE says:
//   close  WM_CLOSE destroys the window and ends the program (the usual behaviour);
//   quit   WM_CLOSE is ignored; a WM_QUIT in its queue ends the program;
//   kill   WM_CLOSE and WM_QUIT are both ignored: only termination ends it.
// LOGFILE, opened for appending with every sharing, gets one line per event:
//   "start PID COMMANDLINE" at every start,
//   "WM_CLOSE PID" and "WM_QUIT PID" for each request received, ignored or not,
//   "end PID" when the program ends by itself.
// Without arguments (as the agent starts the product again: its path alone) LOGFILE is
// the program's own path + ".log" and MODE is close.
// Exit code 0 after WM_CLOSE, the wParam of a WM_QUIT, 2 for a bad command line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum class Mode { Close, Quit, Kill };

constexpr int kUsageExitCode = 2;

std::string g_logFile;
Mode g_mode = Mode::Close;

void Log(const char* event, const char* rest = nullptr) {
    char head[64];
    std::snprintf(head, sizeof head, "%s %lu", event, GetCurrentProcessId());
    std::string line = head;
    if (rest) line += std::string(" ") + rest;
    line += "\r\n";
    // Appends whole lines at the end even while other programs hold the file.
    const HANDLE file = CreateFileA(g_logFile.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK ProductWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        Log("WM_CLOSE");
        if (g_mode == Mode::Close) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        g_logFile = std::string(self) + ".log";
    } else if (argc == 3) {
        g_logFile = argv[1];
    } else {
        return kUsageExitCode;
    }
    if (argc == 1 || std::strcmp(argv[2], "close") == 0)
        g_mode = Mode::Close;
    else if (std::strcmp(argv[2], "quit") == 0)
        g_mode = Mode::Quit;
    else if (std::strcmp(argv[2], "kill") == 0)
        g_mode = Mode::Kill;
    else
        return kUsageExitCode;
    Log("start", GetCommandLineA());

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ProductWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "TestProduct";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Test Product",
                                        WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320, 200,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return kUsageExitCode;
    ShowWindow(window, SW_SHOW);

    MSG message;
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got < 0) break;
        if (got == 0) {
            // WM_QUIT: posted to the window by a request, or by PostQuitMessage after
            // the window was destroyed.
            if (IsWindow(window)) Log("WM_QUIT");
            if (g_mode == Mode::Kill) continue;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    Log("end");
    return static_cast<int>(message.wParam);
}
