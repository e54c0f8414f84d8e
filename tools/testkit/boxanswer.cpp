// boxanswer [--timeout MS] [--button CAPTION] [--process NAME] [--exists | --close [--shown]] CLASS
// Waits for a visible top-level window of class CLASS (the kernel's message box is
// "ZMsgBox"), prints its caption, its outer width and height, the text of its text
// control and its button captions, one per line ("CAPTION=", "SIZE=W H", "TEXT=",
// "BUTTON="; the texts of a system message box: "LABEL="), and presses its first
// button, or the one captioned CAPTION ("&No"), and waits until the box is gone (10 s at
// most). Exits 0 when a box was answered, 2 when none came
// before the time-out (default 60000 ms). With --exists it only waits for a window of the class,
// shown or hidden (a debug viewer, say), and touches nothing; with --close it then sends the
// window WM_CLOSE; --shown waits for a visible one. With --process it looks only at
// windows of processes whose program file is named NAME ("Setup.exe"), so that boxes of other
// programs that run meanwhile are left alone.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string TextOf(HWND window) {
    char text[4096] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

HWND g_firstButton = nullptr;
const char* g_wanted = nullptr;

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    char className[64] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "BUTTON") == 0) {
        std::printf("BUTTON=%s\n", TextOf(child).c_str());
        if (g_wanted ? TextOf(child) == g_wanted : !g_firstButton) g_firstButton = child;
    } else if (lstrcmpiA(className, "RICHEDIT") == 0 || lstrcmpiA(className, "EDIT") == 0) {
        std::printf("TEXT=%s\n", TextOf(child).c_str());
    } else if (lstrcmpiA(className, "STATIC") == 0 && !TextOf(child).empty()) {
        std::printf("LABEL=%s\n", TextOf(child).c_str());
    }
    return TRUE;
}

const char* g_process = nullptr;

// Since Windows Vista; this program is built for older headers.
extern "C" BOOL WINAPI QueryFullProcessImageNameA(HANDLE process, DWORD flags, LPSTR name,
                                                  PDWORD size);
constexpr DWORD kQueryLimitedInformation = 0x1000;

bool OfProcessNamed(HWND window, const char* name) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(kQueryLimitedInformation, FALSE, processId);
    if (!process) return false;
    char path[MAX_PATH] = {};
    DWORD size = sizeof path;
    const BOOL known = QueryFullProcessImageNameA(process, 0, path, &size);
    CloseHandle(process);
    if (!known) return false;
    const char* file = std::strrchr(path, '\\');
    return lstrcmpiA(file ? file + 1 : path, name) == 0;
}

struct BoxSearch {
    const char* className;
    bool hiddenToo;
    HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<BoxSearch*>(parameter);
    // Room for the longest class name: an installer's class is its full path.
    char className[257] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpiA(className, search->className) != 0) return TRUE;
    if (!search->hiddenToo && !IsWindowVisible(window)) return TRUE;
    if (g_process && !OfProcessNamed(window, g_process)) return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

int main(int argc, char** argv) {
    DWORD timeoutMs = 60000;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--timeout") == 0) {
        timeoutMs = static_cast<DWORD>(std::atoi(argv[arg + 1]));
        arg += 2;
    }
    if (arg + 1 < argc && std::strcmp(argv[arg], "--button") == 0) {
        g_wanted = argv[arg + 1];
        arg += 2;
    }
    if (arg + 1 < argc && std::strcmp(argv[arg], "--process") == 0) {
        g_process = argv[arg + 1];
        arg += 2;
    }
    bool existsOnly = false;
    bool close = false;
    if (arg < argc &&
        (std::strcmp(argv[arg], "--exists") == 0 || std::strcmp(argv[arg], "--close") == 0)) {
        existsOnly = true;
        close = argv[arg][2] == 'c';
        ++arg;
    }
    bool shownOnly = !existsOnly;
    if (existsOnly && arg < argc && std::strcmp(argv[arg], "--shown") == 0) {
        shownOnly = true;
        ++arg;
    }
    if (arg >= argc) return 1;
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    for (;;) {
        BoxSearch search{argv[arg], !shownOnly, nullptr};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if ((box = search.found) != nullptr) break;
        if (GetTickCount() - start > timeoutMs) return 2;
        Sleep(50);
    }
    DWORD_PTR answer = 0;
    // A window may show before its controls exist. Its thread handles a sent message
    // only once it pumps messages, that is once the window is built.
    if (!existsOnly) SendMessageTimeoutA(box, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    if (close) SendMessageTimeoutA(box, WM_CLOSE, 0, 0, SMTO_NORMAL, timeoutMs, &answer);
    if (existsOnly) return 0;
    std::printf("CAPTION=%s\n", TextOf(box).c_str());
    RECT outer{};
    GetWindowRect(box, &outer);
    std::printf("SIZE=%ld %ld\n", outer.right - outer.left, outer.bottom - outer.top);
    EnumChildWindows(box, PrintChild, 0);
    std::fflush(stdout);
    if (g_firstButton) {
        PostMessageA(g_firstButton, BM_CLICK, 0, 0);
        // Returns once the box is gone, so that a caller who looks for the next box
        // never finds this one.
        const DWORD clicked = GetTickCount();
        while (IsWindow(box) && GetTickCount() - clicked < 10000)
            Sleep(10);
    }
    return 0;
}
