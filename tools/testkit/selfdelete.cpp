// selfdelete [/RemoveFolder]
// Arranges its own deletion (and with /RemoveFolder that of its folder) and ends.
// Exits 0 when the deletion was arranged, 1 when not. A windowed program like the
// kernel, so that the batch runs without a console of the caller's.
#include <windows.h>

#include "support/win/CommandLine.h"
#include "support/win/SelfDelete.h"
#include "support/win/SystemInfo.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    UseSystemCodePage();
    return DeleteMySelf(HasSwitch("/RemoveFolder")) ? 0 : 1;
}
