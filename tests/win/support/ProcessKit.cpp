/*
 * Starts helper programs, waits for conditions and windows, and cleans up scratch folders and
 * processes in destructors. Waiting for a window goes through WaitUntil, which keeps the calling
 * thread's messages moving; waiting for an exit code blocks without pumping.
 */
#include "ProcessKit.h"

#include <cstdio>
#include <cstdlib>

#include "support/win/MessagePump.h"
#include "support/win/SystemInfo.h"

std::string TestKitProgram(const char* name) {
    const char* folder = std::getenv("STUB_TESTKIT_DIR");
    if (!folder) return {};
    // A host path: Wine's drive Z: is the host's root.
    std::string path = std::string("Z:") + folder + "/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string UniqueTag() {
    static int counter = 0;
    return std::to_string(GetCurrentProcessId()) + "x" + std::to_string(++counter);
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. The condition is asked once more, as it may have come true since the last
        // look.
        if (GetTickCount() - start >= timeoutMs) return condition();
        PumpMessages(10);
    }
    return true;
}

ScratchFolder::ScratchFolder() : path_(TempDir(true) + "stubtest_" + UniqueTag() + "\\") {
    CreateDirectoryA(path_.c_str(), nullptr);
}

// Deletes only the files directly inside. A subfolder is left alone, and then RemoveDirectoryA
// fails because the folder is not empty.
ScratchFolder::~ScratchFolder() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string file = path_ + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // DeleteFileA refuses read-only files.
                SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(file.c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search can keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryA(path_.c_str());
}

RunningProgram::RunningProgram(const std::string& exePath, const std::string& arguments) {
    // The quotes keep a path with blanks together as the first argument.
    std::string commandLine = "\"" + exePath + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        return;
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
}

RunningProgram::~RunningProgram() {
    if (!process_) return;
    if (!HasEnded()) {
        TerminateProcess(process_, 1);
        // TerminateProcess returns before the process is gone; waiting lets its files be deleted
        // afterwards.
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

long long RunningProgram::WaitExitCode(DWORD timeoutMs) const {
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    // Widened from unsigned, so exit code 0xFFFFFFFF gives 4294967295 and not the -1 of a timeout.
    return code;
}

HWND KitWindow(const std::string& name) {
    return FindWindowA(("WindowKit." + name).c_str(), nullptr);
}

HWND WaitForKitWindow(const std::string& name) {
    WaitUntil([&] { return KitWindow(name) != nullptr; });
    return KitWindow(name);
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    const int length = GetClassNameA(window, name, sizeof(name));
    // A failed call gives length 0 and so an empty string.
    return std::string(name, length > 0 ? length : 0);
}

std::string FileText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}
