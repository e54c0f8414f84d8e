#include "support/win/LibrarySearch.h"

#include <cstring>

namespace {

// The header of the system the kernel targets (XP) has neither the flag nor the
// functions: both are looked up by name.
constexpr DWORD kSearchSystem32 = 0x00000800; // LOAD_LIBRARY_SEARCH_SYSTEM32

// Whether SetDefaultDllDirectories has narrowed the search of this process.
bool g_systemFolderOnly = false;

FARPROC KernelProc(const char* name) {
    return GetProcAddress(GetModuleHandleA(kKernelLibrary), name);
}

} // namespace

void RestrictLibrarySearch() {
    using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesProc>(
        reinterpret_cast<void*>(KernelProc("SetDefaultDllDirectories")));
    if (setDefaultDllDirectories && setDefaultDllDirectories(kSearchSystem32)) {
        g_systemFolderOnly = true;
        return;
    }
    // Older systems always search the program's folder first; this at least takes the
    // current folder out of the search.
    using SetDllDirectoryProc = BOOL(WINAPI*)(LPCSTR);
    const auto setDllDirectory = reinterpret_cast<SetDllDirectoryProc>(
        reinterpret_cast<void*>(KernelProc("SetDllDirectoryA")));
    if (setDllDirectory) setDllDirectory("");
}

HMODULE LoadSystemLibrary(const char* library) {
    // The flag also holds for the DLLs that the library needs.
    if (g_systemFolderOnly) return LoadLibraryExA(library, nullptr, kSearchSystem32);
    // Loaded by full path with the altered search, what the library needs is looked for
    // in the library's own folder, the system folder, in place of the program's folder.
    char path[MAX_PATH + 1];
    const UINT folder = GetSystemDirectoryA(path, MAX_PATH);
    const std::size_t name = std::strlen(library);
    if (folder == 0 || folder + 1 + name >= sizeof(path)) return nullptr;
    path[folder] = '\\';
    std::memcpy(path + folder + 1, library, name + 1);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void PreloadSystemLibraries(const char* const* libraries, std::size_t count) {
    const UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    for (std::size_t i = 0; i < count; ++i)
        LoadSystemLibrary(libraries[i]);
    SetErrorMode(previousMode);
}
