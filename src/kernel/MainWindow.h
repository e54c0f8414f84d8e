// The kernel's only top-level window: status line, progress and activity bars, the
// one-second timer that drives the run, and the mailbox for other kernel processes.
#pragma once

#include <windows.h>

#include <string>

// Private messages between kernel processes.
inline constexpr UINT wm_ShutDown = WM_USER + 99;  // wParam: the agent's remaining ticks
inline constexpr UINT wm_LocalMsg = WM_USER + 100; // wParam: partner window, lParam: its message
inline constexpr UINT wm_AgentMsg = WM_USER + 101; // wParam: request type, lParam: value

inline constexpr int kMainWindowWidth = 492;
inline constexpr int kMainWindowHeight = 110;
inline constexpr UINT_PTR kMainTimer = 1;

// Loads Common Controls, registers the class `StubClassName` and creates the window,
// hidden, with its controls and timer; null when it cannot be created.
HWND CreateMainWindow();
// Creates the window, runs its message loop until the run is over, then stops the
// timer, ends the run's work and tells a partner that the loop has ended.
void RunMainWindow();

HWND MainWindowHandle();
HWND StatusLineHandle();
HWND ProgressBarHandle();
HWND ActivityBarHandle();
// Ends the message loop once the message in hand has been handled. A quit message
// alone would not do: a wait inside the handling pumps it away.
void EndMainLoop();

// First close request: only asks the work in hand (a download) to stop (false). Later
// ones: true, the window may be destroyed.
bool CloseMainWindow();
// The window's destruction: ends the run's work, removes the temporary folder, ends the
// loop.
void DestroyMainWindow();

// The progress callback that the window serves (see support/Progress.h): mode 0 sets
// the bar's range (16-bit maximum), position and step; mode 1 steps both bars.
void MainProgressCallback(int mode, int minimum, int maximum, int position, int step,
                          const std::string& text);
// Lets the two bars keep the steps of MainProgressCallback while nobody can see them,
// and a shown bar until it may move again (called once their controls exist).
void HoldUnseenSteps(HWND progressBar, HWND activityBar);
// Posts (partner message, code, value) to a registered partner window.
void NotifyPartner(WPARAM code, LPARAM value);
// Registers the partner and tells it this window and the agent request message.
void RegisterPartner(HWND partner, UINT message);
// Gives the status line a font that the window owns from now on.
void SetStatusFont(HFONT font);
