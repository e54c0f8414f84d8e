// The windows of other programs: waiting for one to close, finding a program's main
// window and sending it requests.
#pragma once

#include <windows.h>

#include <string>

#include "support/WindowAnalizer.h"

// Returns when no top-level window of class `className` and title `windowName` exists
// (either may be null: not looked at; both null: returns at once). Dispatches the
// thread's messages every 100 ms while it waits; no time limit.
void WaitWindowGone(const char* className, const char* windowName);

// The last window on the chain of owners of `window`; null when it has no owner.
HWND TopOwner(HWND window);

// The enumeration callback that puts the top-level windows of process
// `analizer->ProcessId` into the analyser (`lParam`).
BOOL CALLBACK CollectWindow(HWND window, LPARAM analizer);
// Clears `analizer` and collects the top-level windows of `processId` into it.
void CollectProcessWindows(TAnalizer& analizer, DWORD processId);
// The best window of `analizer` (see `TAnalizer`), asking the system about each one.
HWND BestProcessWindow(TAnalizer& analizer);

// The main window (see `TAnalizer`) of the process that `FindProcess` finds, or null.
HWND FindMainWindow(const std::string& exePath, bool fullPathOnly);

// Posts `message` to `FindMainWindow` without waiting; true when a window was found
// (whether the post went through is not looked at).
bool PostToProcess(const std::string& exePath, bool fullPathOnly, UINT message, WPARAM wParam,
                   LPARAM lParam);
// Asks the main window to close (WM_CLOSE) or its message loop to end (WM_QUIT), both
// with wParam 15 and lParam 255; true when a window was found.
bool CloseProcessWindow(const std::string& exePath, bool fullPathOnly);
bool QuitProcessWindow(const std::string& exePath, bool fullPathOnly);
