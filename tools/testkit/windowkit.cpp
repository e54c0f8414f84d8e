// windowkit [--log FILE] [--life MS] WINDOW...
// Opens the top-level windows a test asks for, so that window searches and the choice
// of a program's main window can be tried on real windows. Each WINDOW is
//   NAME[,visible][,title=TEXT][,owner=NAME][,class=CLASS]
// and gets the window class "WindowKit." + NAME, or CLASS (a stand-in for another
// program's window); an owner must be listed before the windows it owns. Windows are created in the order given.
//
// With --log, every WM_CLOSE and every message from WM_USER on is appended to FILE as
// "NAME MESSAGE WPARAM LPARAM" (decimal), and the end of the message loop as
// "quit 18 WPARAM LPARAM". A WM_CLOSE destroys its window and ends the program with exit
// code 0; a WM_QUIT ends it with its wParam as exit code. After --life milliseconds
// (default 120000) the program ends by itself with exit code 3, so that a failed test
// leaves nothing running.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLifeOverExitCode = 3;
constexpr int kUsageExitCode = 2;

std::string g_logFile;
std::map<HWND, std::string> g_names;

void Log(const std::string& line) {
    if (g_logFile.empty()) return;
    if (FILE* file = std::fopen(g_logFile.c_str(), "ab")) {
        std::fprintf(file, "%s\r\n", line.c_str());
        std::fclose(file);
    }
}

std::string MessageLine(const std::string& name, UINT message, WPARAM wParam, LPARAM lParam) {
    char line[512];
    std::snprintf(line, sizeof(line), "%s %u %llu %lld", name.c_str(), message,
                  static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
    return line;
}

LRESULT CALLBACK KitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE || message >= WM_USER) {
        Log(MessageLine(g_names[window], message, wParam, lParam));
        if (message == WM_CLOSE) {
            DestroyWindow(window);
            PostQuitMessage(0);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct WindowRequest {
    std::string name;
    std::string title;
    std::string owner;
    std::string className;
    bool visible = false;
};

bool ParseWindowRequest(const std::string& text, WindowRequest& request) {
    size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (first)
            request.name = part;
        else if (part == "visible")
            request.visible = true;
        else if (part.rfind("title=", 0) == 0)
            request.title = part.substr(6);
        else if (part.rfind("owner=", 0) == 0)
            request.owner = part.substr(6);
        else if (part.rfind("class=", 0) == 0)
            request.className = part.substr(6);
        else
            return false;
        first = false;
        start = end + 1;
    }
    return !request.name.empty();
}

HWND CreateKitWindow(const WindowRequest& request, HWND owner) {
    const std::string className =
        request.className.empty() ? "WindowKit." + request.name : request.className;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = KitWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className.c_str();
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterClassA(&windowClass)) return nullptr;
    const DWORD style = WS_OVERLAPPEDWINDOW | (request.visible ? WS_VISIBLE : 0);
    return CreateWindowExA(0, className.c_str(), request.title.c_str(), style, 10, 10, 200, 100,
                           owner, nullptr, GetModuleHandleA(nullptr), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    UINT lifeMs = 120000;
    std::vector<WindowRequest> requests;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--log" && index + 1 < argc) {
            g_logFile = argv[++index];
        } else if (argument == "--life" && index + 1 < argc) {
            lifeMs = static_cast<UINT>(std::strtoul(argv[++index], nullptr, 10));
        } else {
            WindowRequest request;
            if (!ParseWindowRequest(argument, request)) {
                std::fprintf(stderr, "windowkit: bad window %s\n", argument.c_str());
                return kUsageExitCode;
            }
            requests.push_back(request);
        }
    }
    std::map<std::string, HWND> windows;
    for (const WindowRequest& request : requests) {
        HWND owner = nullptr;
        if (!request.owner.empty()) {
            auto found = windows.find(request.owner);
            if (found == windows.end()) {
                std::fprintf(stderr, "windowkit: owner %s not listed before\n",
                             request.owner.c_str());
                return kUsageExitCode;
            }
            owner = found->second;
        }
        HWND window = CreateKitWindow(request, owner);
        if (!window) {
            std::fprintf(stderr, "windowkit: cannot create %s (error %lu)\n", request.name.c_str(),
                         GetLastError());
            return kUsageExitCode;
        }
        windows[request.name] = window;
        g_names[window] = request.name;
    }
    const UINT_PTR lifeTimer = SetTimer(nullptr, 0, lifeMs, nullptr);
    MSG message;
    BOOL got;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        if (message.hwnd == nullptr && message.message == WM_TIMER && message.wParam == lifeTimer) {
            Log("life over");
            return kLifeOverExitCode;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (got == 0) Log(MessageLine("quit", WM_QUIT, message.wParam, message.lParam));
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}
