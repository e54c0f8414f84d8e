// dialogdemo: shows one of the kernel's dialogs so that a test can take its picture.
// Once the dialog is up it prints "ready X Y WIDTH HEIGHT" (its screen rectangle) and
// waits for a line on its input; then it presses the dialog's first button (or
// closes it) and prints "result N".
//   dialogdemo error | question | hebrew | inform
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "support/win/SystemInfo.h"
#include "ui/win/DialogFonts.h"
#include "ui/win/InformDialog.h"
#include "ui/win/MessageBoxes.h"
#include "ui/win/UiLibraries.h"

namespace {

HWND OwnWindow(const char* className) {
    for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExA(nullptr, window, className, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

HWND FirstButton(HWND dialog) {
    HWND first = nullptr;
    LONG firstLeft = LONG_MAX;
    for (HWND child = FindWindowExA(dialog, nullptr, "Button", nullptr); child;
         child = FindWindowExA(dialog, child, "Button", nullptr)) {
        RECT place{};
        GetWindowRect(child, &place);
        if (place.left < firstLeft) {
            firstLeft = place.left;
            first = child;
        }
    }
    return first;
}

// Waits for the dialog and its focused control (the last thing it sets up), reports
// it, waits for the word to go, and ends it.
void Watch(const char* className, bool pressButton) {
    HWND dialog = nullptr;
    for (int tries = 0; tries < 6000 && !dialog; ++tries) {
        dialog = OwnWindow(className);
        if (!dialog) Sleep(10);
    }
    if (!dialog) return;
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    for (int tries = 0; tries < 1000; ++tries) {
        if (GetGUIThreadInfo(thread, &info) && info.hwndFocus &&
            GetParent(info.hwndFocus) == dialog)
            break;
        Sleep(10);
    }
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    RECT place{};
    GetWindowRect(dialog, &place);
    std::printf("ready %ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
                place.bottom - place.top);
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof(line), stdin);
    HWND button = pressButton ? FirstButton(dialog) : nullptr;
    if (button)
        SendMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_CLOSE, 0, 0);
}

} // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    UseSystemCodePage();
    PreloadUiLibraries();
    int result = -1;
    if (kind == "inform") {
        std::thread watcher(Watch, "ZRichEditBox", false);
        InformDialogOptions options;
        options.fontName = "Tahoma";
        options.width = 420;
        options.height = 300;
        result = ShowInformDialog(nullptr, "Product update", "Download now",
                                  "Version 2.4 of Product is available.\r\n\r\n"
                                  "It brings faster start-up, a new report view and many fixes."
                                  "\r\n\r\nPress the button below to download it.",
                                  "http://127.0.0.1:9/setup.exe", options);
        watcher.join();
    } else {
        std::thread watcher(Watch, "ZMsgBox", true);
        if (kind == "error") {
            ErrorBox(BoxOwner(kOwnerNone),
                     "The setup file could not be read.<P>Please download it again.", "", "", 0);
            result = 0;
        } else if (kind == "question") {
            result = ConfirmYesNo(BoxOwner(kOwnerActive),
                                  "<b>INTERNET DOWNLOAD</b><P><P>The Setup File will be "
                                  "downloaded from the Internet.<P><P>Continue with Setup?<P><P>"
                                  "Size: <b>12.5 MB</b>",
                                  "", "", 0, 0);
        } else if (kind == "hebrew") {
            // "Continue with the installation?" and Yes/No in Hebrew, code page 1255.
            SetMessageBoxFont("Tahoma", 8, 177);
            result = ShowMessageBox(BoxOwner(kOwnerActive),
                                    "<b>\xE4\xFA\xF7\xF0\xE4</b><P><P>\xEC\xE4\xEE\xF9\xE9\xEA "
                                    "\xE1\xE4\xFA\xF7\xF0\xE4?",
                                    "\xE4\xFA\xF7\xF0\xE4", "|||\xEB\xEF|\xEC\xE0|", 177, 36, 0);
        } else {
            std::fprintf(stderr, "usage: dialogdemo error | question | hebrew | inform\n");
            return 2;
        }
        watcher.join();
    }
    std::printf("result %d\n", result);
    return 0;
}
