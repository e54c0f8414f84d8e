// Entry of the installer kernel.
#include <windows.h>

#include "support/win/CommandLine.h"
#include "support/win/SystemInfo.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    UseSystemCodePage();
    // The run modes arrive with the package; for now the kernel starts, reads its
    // command line and ends.
    CommandTail();
    return 0;
}
