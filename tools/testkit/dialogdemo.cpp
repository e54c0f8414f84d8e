// dialogdemo: shows one of the kernel's dialogs, or its main window with the progress
// and activity bars part of the way, so that a test can take its picture. It has the
// kernel's manifest and loads Common Controls as the kernel does before any dialog, so
// the pictures show what the kernel shows. Once the window is up it prints "ready X Y
// WIDTH HEIGHT" (its screen rectangle) and waits for a line on its input; then it
// presses the dialog's first button (or closes it) and prints "result N".
//   dialogdemo error | question | hebrew | inform | progress
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "kernel/KernelRun.h"
#include "kernel/MainWindow.h"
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
            (GetParent(info.hwndFocus) == dialog || info.hwndFocus == dialog))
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

// The kernel's main window as it extracts: 6 of 10 files, the activity bar moving.
int ShowProgress() {
    KernelRun run;
    run.className = "StubDialogDemo";
    const HWND window = CreateMainWindow();
    if (!window) return -1;
    KillTimer(window, kMainTimer); // the run itself does not start
    ShowWindow(window, SW_SHOW);
    ShowWindow(ActivityBarHandle(), SW_SHOW);
    SetWindowTextA(StatusLineHandle(), "Extracting files ...");
    // Three files written, then three more: both bars step.
    MainProgressCallback(0, 0, 10, 3, 1, "");
    for (int step = 0; step < 3; ++step)
        MainProgressCallback(1, 0, 0, 0, 0, "");
    UpdateWindow(window);
    std::thread watcher(Watch, "StubDialogDemo", false);
    // Until the watcher's close: the window only asks the work in hand to stop then.
    MSG message;
    while (IsWindowVisible(window) && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == window && message.message == WM_CLOSE) break;
        DispatchMessageA(&message);
    }
    watcher.join();
    DestroyWindow(window);
    return 0;
}

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    UseSystemCodePage();
    PreloadUiLibraries();
    // The kernel's main window loads them before any dialog is shown.
    LoadCommonControls();
    int result = -1;
    if (kind == "progress") {
        result = ShowProgress();
    } else if (kind == "inform") {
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
            std::fprintf(stderr,
                         "usage: dialogdemo error | question | hebrew | inform | progress\n");
            return 2;
        }
        watcher.join();
    }
    std::printf("result %d\n", result);
    return 0;
}
