// boxanswer [--timeout MS] [--button CAPTION] [--exists | --close] CLASS
// Waits for a visible top-level window of class CLASS (the kernel's message box is
// "ZMsgBox"), prints its caption, the text of its text control and its button
// captions, one per line ("CAPTION=", "TEXT=", "BUTTON="), and presses its first
// button, or the one captioned CAPTION ("&No"), and waits until the box is gone (10 s at
// most). Exits 0 when a box was answered, 2 when none came
// before the time-out (default 60000 ms). With --exists it only waits for a window of the class,
// shown or hidden (a debug viewer, say), and touches nothing.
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
    }
    return TRUE;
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
    bool existsOnly = false;
    bool close = false;
    if (arg < argc &&
        (std::strcmp(argv[arg], "--exists") == 0 || std::strcmp(argv[arg], "--close") == 0)) {
        existsOnly = true;
        close = argv[arg][2] == 'c';
        ++arg;
    }
    if (arg >= argc) return 1;
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    while (!(box = FindWindowA(argv[arg], nullptr)) || (!existsOnly && !IsWindowVisible(box))) {
        if (GetTickCount() - start > timeoutMs) return 2;
        Sleep(50);
    }
    DWORD_PTR answer = 0;
    if (close) SendMessageTimeoutA(box, WM_CLOSE, 0, 0, SMTO_NORMAL, timeoutMs, &answer);
    if (existsOnly) return 0;
    std::printf("CAPTION=%s\n", TextOf(box).c_str());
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
