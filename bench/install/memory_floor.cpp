// bench_memory_floor: what a program holds under Wine when it does only what the
// installer kernel must do before it extracts anything: the libraries it preloads, the
// common controls, and the kernel's main window with its controls, hidden (shown with
// /show). It then pumps messages for two seconds and ends. The peak-memory benchmark
// runs it beside the kernel and NSIS: the kernel's peak minus this one is the share of
// the kernel's own work (reading, inflating, writing, tracing).
#include <windows.h>

#include "kernel/KernelRun.h"
#include "kernel/MainWindow.h"
#include "kernel/RunModes.h"
#include "support/win/CommandLine.h"
#include "support/win/LibrarySearch.h"
#include "support/win/MessagePump.h"
#include "ui/win/UiLibraries.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RestrictLibrarySearch();
    PreloadUiLibraries();
    KernelRun run;
    run.className = MainWindowClassName();
    const HWND window = CreateMainWindow();
    // The window's first tick would start a run of the kernel.
    KillTimer(window, kMainTimer);
    if (HasSwitch("/show")) ShowWindow(window, SW_SHOW);
    WaitPumping(2000, 50);
    // Ends without destroying the window: the kernel's window removes its temporary
    // folder when destroyed.
    ExitProcess(0);
}
