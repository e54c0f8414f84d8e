#include "ui/win/UiLibraries.h"

#include "support/win/LibrarySearch.h"

namespace {

// Old systems reported a failed load as a handle value of 32 or less.
bool Loaded(HMODULE module) {
    return reinterpret_cast<UINT_PTR>(module) > 32;
}

// A constant table: the list written out in the loop is copied from writable data on
// i686, which takes a file block of its own. First what the system's window code loads
// by name: the theme library (as windows are made) and what it draws with (AlphaBlend).
constexpr const char* kUiLibraries[] = {"uxtheme.dll", "msimg32.dll", "shell32.dll",
                                        "USP10.dll",   "MSLS31.dll",  kRichEditLibrary};

} // namespace

void PreloadUiLibraries() {
    PreloadSystemLibraries(kUiLibraries, sizeof(kUiLibraries) / sizeof(kUiLibraries[0]));
}

bool LoadCommonControls() {
    // By name, not by system path: the activation context of the manifest takes the
    // library from the side-by-side store, whatever the folders; with the narrowed search
    // the DLLs it needs come from the system folder. (Loaded by path it would be the
    // system folder's version 5, whose classes are not those the manifest names.)
    const HMODULE module = LoadLibraryExA("comctl32.dll", nullptr, 0);
    if (!Loaded(module)) return false;
    using InitProc = void(WINAPI*)();
    const auto init = reinterpret_cast<InitProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "InitCommonControls")));
    if (init) init();
    return true;
}

bool EnsureRichEditLoaded() {
    static HMODULE richEdit = nullptr;
    if (!Loaded(richEdit)) richEdit = LoadSystemLibrary(kRichEditLibrary);
    return Loaded(richEdit);
}

HMODULE LoadRichEdit() {
    HMODULE module = LoadSystemLibrary(kRichEditLibrary);
    return Loaded(module) ? module : nullptr;
}
