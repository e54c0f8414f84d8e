// Helpers of the process and window tests: copies of the test kit's programs under
// names of their own (so that tests running side by side never find each other's
// processes), started and always stopped again.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The Windows path of test-kit program `name` ("windowkit.exe"); empty when
// STUB_TESTKIT_DIR is not set.
std::string TestKitProgram(const char* name);

// A text that no other test process uses at the same time: this process id and a
// counter.
std::string UniqueTag();

// Polls `condition` (pumping this thread's messages in between) until it holds or
// `timeoutMs` has passed; the condition's last answer.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);

// A fresh folder under the temporary folder, removed with its files at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // The folder, with a trailing backslash.
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A program started with CreateProcess; terminated at the end if it still runs.
class RunningProgram {
  public:
    RunningProgram(const std::string& exePath, const std::string& arguments);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }
    bool HasEnded() const { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
    // Waits up to `timeoutMs` for the end; its exit code, or -1 when it still runs.
    long long WaitExitCode(DWORD timeoutMs = 20000) const;

  private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// The top-level window of class "WindowKit." + `name`; null when there is none.
HWND KitWindow(const std::string& name);
// Waits until window `name` of the window kit exists; the window or null.
HWND WaitForKitWindow(const std::string& name);
// The window class of `window`.
std::string ClassOf(HWND window);
// The whole content of a file; empty when it cannot be read.
std::string FileText(const std::string& path);
