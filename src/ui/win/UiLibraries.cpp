#include "ui/win/UiLibraries.h"

#include "support/win/SystemInfo.h"

namespace {

// Old systems reported a failed load as a handle value of 32 or less.
bool Loaded(HMODULE module) {
    return reinterpret_cast<UINT_PTR>(module) > 32;
}

// A constant table: the list written out in the loop is copied from writable data on
// i686, which takes a file block of its own.
constexpr const char* kUiLibraries[] = {"shell32.dll", "USP10.dll", "MSLS31.dll", kRichEditLibrary};

} // namespace

void PreloadUiLibraries() {
    const UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    for (const char* library : kUiLibraries)
        LoadSystemLibrary(library);
    SetErrorMode(previousMode);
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
