#include "ui/win/UiLibraries.h"

#include "support/win/SystemInfo.h"

namespace {

// Old systems reported a failed load as a handle value of 32 or less.
bool Loaded(HMODULE module) {
    return reinterpret_cast<UINT_PTR>(module) > 32;
}

} // namespace

void PreloadUiLibraries() {
    const UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    for (const char* library : {"shell32.dll", "USP10.dll", "MSLS31.dll", kRichEditLibrary})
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
