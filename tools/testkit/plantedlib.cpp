// plantedlib: a DLL that a test copies under the names of system DLLs into a setup
// file's folder, as someone who may write to a downloads folder would. Loaded by any
// process, it writes a marker file into the folder named by STUB_PLANT_MARKS: its own
// name and the path of the program that loaded it, one file per load. It exports
// nothing; the loader binds what a program wanted of the real DLL to nothing.
#include <windows.h>

namespace {

void WriteMarker(HINSTANCE self) {
    wchar_t folder[MAX_PATH] = {};
    const DWORD folderLength = GetEnvironmentVariableW(L"STUB_PLANT_MARKS", folder, MAX_PATH);
    if (folderLength == 0 || folderLength >= MAX_PATH) return;
    wchar_t module[MAX_PATH] = {};
    wchar_t program[MAX_PATH] = {};
    if (!GetModuleFileNameW(self, module, MAX_PATH) ||
        !GetModuleFileNameW(nullptr, program, MAX_PATH))
        return;
    const wchar_t* name = module;
    for (const wchar_t* c = module; *c; ++c)
        if (*c == L'\\' || *c == L'/') name = c + 1;
    wchar_t marker[3 * MAX_PATH];
    wsprintfW(marker, L"%s\\%s.%lu.%p", folder, name, GetCurrentProcessId(),
              static_cast<void*>(self));
    HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char line[4 * MAX_PATH];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, program, -1, line, sizeof(line), nullptr, nullptr);
    DWORD written = 0;
    if (length > 1) WriteFile(file, line, static_cast<DWORD>(length - 1), &written, nullptr);
    CloseHandle(file);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) WriteMarker(self);
    return TRUE;
}
