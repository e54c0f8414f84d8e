// What one run of the kernel owns from its start to its end: the descriptor of its own
// file, the role it takes, its main window's class and handles, its temporary folders,
// the stop request and the exit code, and the kernel's services to the agent. StubMain makes the
// run; the kernel's units reach it through TheRun().
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "agent/StartRole.h"
#include "kernel/AgentServices.h"
#include "package/FileInfo.h"
#include "package/win/TempFolder.h"
#include "support/StopRequest.h"

struct MainWindowParts {
    HWND window = nullptr;
    HWND statusLine = nullptr;
    HWND progressBar = nullptr;
    HWND activityBar = nullptr;
};

class KernelRun {
  public:
    // The new run is the current one until it ends (runs do not nest).
    KernelRun();
    ~KernelRun();
    KernelRun(const KernelRun&) = delete;
    KernelRun& operator=(const KernelRun&) = delete;

    // The running executable, open from the start to the end of the run: its
    // descriptor and its extraction read this one open file.
    std::unique_ptr<ByteSource> packageFile;
    // The running executable's own package; empty until read.
    TGFileInfo descriptor;
    StartRole role = StartRole::Installer;
    // Class name of the main window: the key of the single-instance test.
    std::string className;
    MainWindowParts windows;
    TempFolders temp;
    // Set by a close of the window, its destruction and the end of the message loop;
    // extraction and downloads look at it whenever they pump messages.
    StopRequest stop;
    // The setup engine's when one ran; else 0, or one of the codes below.
    uint32_t exitCode = 0;
    // The installer's run of its package has ended (its exit code is set).
    bool packageRunEnded = false;
    // Started with "/quiet": no one is there to see a window or answer a box.
    bool quiet = false;

  private:
    // What the agent asks of the kernel, given to it for the run.
    AgentServices agentServices_;
};

// The current run; the process ends (abort) when there is none.
KernelRun& TheRun();

// The run's SETUP_ folder (see TempFolders).
inline std::string SetupTempDir() {
    return TheRun().temp.SetupTempDir();
}

// The descriptor of the running executable.
inline const TGFileInfo& StubFileInfo() {
    return TheRun().descriptor;
}
// The running file is an auto-update agent (trailer byte 69 not zero).
inline bool ThisIs_AutoUpdateProg() {
    return TheRun().descriptor.IsAutoUpdateProg();
}
inline const std::string& StubClassName() {
    return TheRun().className;
}
inline uint32_t StubExitCode() {
    return TheRun().exitCode;
}
inline void SetStubExitCode(uint32_t code) {
    TheRun().exitCode = code;
}
// A deployment tool runs this start ("/quiet"): no window shows, each question takes
// the answer an unattended install needs, and the waits that only give a person time
// to read are left out.
bool QuietRun();

// No engine ran because the user cancelled: No to a question, Cancel at a volume
// prompt, a close of the window during the work.
inline constexpr uint32_t kExitUserCancelled = 1602;
// No engine ran because something failed: a damaged package, no engine in it, an
// engine that could not be started, a failed download or a refused file.
inline constexpr uint32_t kExitInstallFailure = 1603;
// Nothing ran because the same setup file already runs.
inline constexpr uint32_t kExitAlreadyRunning = 1618;
