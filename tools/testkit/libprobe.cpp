// libprobe: starts as the installer kernel does and then loads system libraries its
// way. With --narrowed the library search is narrowed as the kernel's entry does;
// without, the search is left as on a system that lacks SetDefaultDllDirectories
// (Windows XP, Vista and 7 without its update), where the kernel can only take the
// current folder out of it. Then, as the kernel: the dialogs' libraries preloaded,
// Common Controls loaded, WinINet bound; then each LIBRARY with LoadSystemLibrary.
// Prints "NAME loaded" or "NAME failed" for each, WinINet's as "WinINet.dll".
//   libprobe [--narrowed] LIBRARY...
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "net/win/WinInet.h"
#include "support/win/LibrarySearch.h"
#include "ui/win/UiLibraries.h"

namespace {

void Report(const char* name, bool loaded) {
    std::printf("%s %s\n", name, loaded ? "loaded" : "failed");
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--narrowed") == 0) {
        RestrictLibrarySearch();
        first = 2;
    } else {
        SetDllDirectoryA("");
    }
    PreloadUiLibraries();
    Report("comctl32.dll", LoadCommonControls());
    Report("WinINet.dll", LoadWinINetProc("InternetOpenA") != nullptr);
    for (int i = first; i < argc; ++i)
        Report(argv[i], LoadSystemLibrary(argv[i]) != nullptr);
    return 0;
}
