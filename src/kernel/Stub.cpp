// Entry of the installer kernel.
#include <windows.h>

#include "kernel/KernelState.h"
#include "kernel/StubMain.h"
#include "support/win/DebugOutput.h"
#include "support/win/SystemInfo.h"
#include "ui/win/SystemLanguage.h"
#include "ui/win/UiLibraries.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    UseSystemCodePage();
    PreloadUiLibraries();
    // The language section of the package follows the user's locale.
    UseSystemLanguage();
    SetDebugSource(2);
    StubMain();
    // The C runtime's exit passes all 32 bits on to ExitProcess.
    return static_cast<int>(StubExitCode());
}
