// startmark: shows that a program was started. Writes its own command line to the
// file named by the environment variable STUB_START_MARK (inherited from whoever
// opened it), then ends.
#include <windows.h>

int main() {
    char markFile[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("STUB_START_MARK", markFile, sizeof(markFile));
    if (length == 0 || length >= sizeof(markFile)) return 2;
    HANDLE file = CreateFileA(markFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    const char* line = GetCommandLineA();
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    CloseHandle(file);
    return 0;
}
