// bench_quick_engine: the setup engine of the installer benchmarks. It does no work of
// its own, so that a run measures the kernel: it tells the kernel that it completed (it
// deletes the hand-over atom of its /TH_ID=) and ends with 0.
#include <windows.h>

#include <string>

#include "support/win/CommandLine.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string atomName = "AutoUpdateAtomTokenByZavrex" + SwitchValue("/TH_ID=");
    if (const ATOM atom = GlobalFindAtomA(atomName.c_str())) GlobalDeleteAtom(atom);
    return 0;
}
