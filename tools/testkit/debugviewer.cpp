// debugviewer [--log FILE] [--hidden]
// A debug viewer: the ".ZDebug." window that the kernel's trace text is sent to. It
// shows what it receives, each line after the number of the source that sent it, and
// with --log appends every message it receives to FILE as one record:
//     SOURCE <tab> TEXT <line feed>
// where TEXT is the message's text with "\" written "\\", CR "\r", LF "\n" and other
// control characters "\xHH", so that tests see exactly where each message ended.
// --hidden keeps the window out of sight (for tests); it ends on WM_CLOSE.
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/win/DebugOutput.h"
#include "support/win/FileIO.h"

namespace {

constexpr int kTextId = 1;
std::string g_logFile;
bool g_atLineStart = true;
HWND g_text = nullptr;

std::string EscapedRecord(unsigned source, const std::string& text) {
    std::string record = std::to_string(source) + '\t';
    for (unsigned char c : text) {
        if (c == '\\')
            record += "\\\\";
        else if (c == '\r')
            record += "\\r";
        else if (c == '\n')
            record += "\\n";
        else if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02X", c);
            record += hex;
        } else
            record += static_cast<char>(c);
    }
    return record + '\n';
}

void Show(unsigned source, const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (g_atLineStart && c != '\n') shown += "[" + std::to_string(source) + "] ";
        g_atLineStart = c == '\n';
        shown += c;
    }
    const int end = GetWindowTextLengthA(g_text);
    SendMessageA(g_text, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    SendMessageA(g_text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.c_str()));
}

void Receive(WPARAM wParam, LPARAM lParam) {
    char name[256];
    const UINT length =
        GlobalGetAtomNameA(static_cast<ATOM>(lParam), name, static_cast<int>(sizeof(name)));
    const std::string text(name, length);
    const unsigned source = static_cast<unsigned>(wParam & 0xFFFF);
    if (!g_logFile.empty()) AppendToFile(g_logFile, EscapedRecord(source, text));
    Show(source, text);
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == DebugMessage()) {
        Receive(wParam, lParam);
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        g_text = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                     ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                 0, 0, 0, 0, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)),
                                 GetModuleHandleA(nullptr), nullptr);
        SendMessageA(g_text, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)),
                     FALSE);
        SendMessageA(g_text, EM_SETLIMITTEXT, 0, 0);
        return g_text ? 0 : -1;
    case WM_SIZE:
        MoveWindow(g_text, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    bool hidden = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--hidden")
            hidden = true;
        else if (argument == "--log" && i + 1 < argc)
            g_logFile = argv[++i];
        else {
            std::fprintf(stderr, "usage: debugviewer [--log FILE] [--hidden]\n");
            return 2;
        }
    }
    if (FindWindowA(kDebugViewerClass, nullptr)) {
        std::fprintf(stderr, "debugviewer: another viewer is running\n");
        return 3;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ViewerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kDebugViewerClass;
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowExA(0, kDebugViewerClass, "Stub debug viewer", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 720, 480, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    if (!window) return 1;
    if (!hidden) ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
