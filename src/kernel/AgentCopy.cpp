#include "kernel/AgentCopy.h"

#include <windows.h>

#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "kernel/KernelRun.h"
#include "kernel/Launch.h"
#include "kernel/MainWindow.h"
#include "kernel/RunModes.h"
#include "support/AgentCopyName.h"
#include "support/FilePaths.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/win/CommandLine.h"
#include "support/win/DebugLog.h"
#include "support/win/DebugOutput.h"
#include "support/win/MessagePump.h"
#include "support/win/Processes.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr DWORD kCopyStartWait = 3000;

// WinExec's result: above 31 when the program started, else why it did not.
unsigned StartHidden(const std::string& commandLine) {
    return WinExec(commandLine.c_str(), SW_HIDE);
}

// Returns once the copy's process runs, or after three seconds.
void WaitForCopyProcess(const std::string& copyPath) {
    const DWORD start = GetTickCount();
    do {
        WaitPumping(200, 0);
    } while (!IsProcessRunning(copyPath) && GetTickCount() - start <= kCopyStartWait);
}

} // namespace

void CreateAndRun_X_Exe() {
    WriteLog("CreateAndRun_X_Exe() --- Start");
    const std::string restart = SwitchValue("/_ZZ=");
    DebugPrintf("%lu CreateAndRun_X_Exe-1 %s\r\n", GetCurrentProcessId(), restart.c_str());
    // The role (plain agent under its own name) was decided at the start; a copy that
    // runs is replaced only on a restart request.
    if (StartRoleOfThisRun() == StartRole::PlainAgent && (!X_ExeIsRunning() || restart == "99")) {
        DebugPrintf("%lu CreateAndRun_X_Exe-2\r\n", GetCurrentProcessId());
        const int64_t waitSeconds = SwitchInt("/WAIT=", 0);
        WriteLogf("Wait %lld SEC", static_cast<long long>(waitSeconds));
        WaitPumping(static_cast<uint32_t>(Clamp64(waitSeconds, 0, 86400) * 1000), 0);
        const std::string copyPath = ExeDir(true) + AgentCopyName(FileNamePart(ExePath()));
        // A failed copy is not an end: the old copy, if there is one, is started instead.
        const bool copied = CopyFileA(ExePath().c_str(), copyPath.c_str(), FALSE) != 0;
        const DWORD copyError = copied ? 0 : GetLastError();
        WriteLog("Create X_ File ");
        if (!copied) WriteLogf("CopyFile failed, error %lu", copyError);

        std::string arguments;
        const std::string transient = SwitchValue("/TRANSIENT=");
        if (!transient.empty()) arguments = " /TRANSIENTx=" + transient;
        const std::string delay = SwitchValue("/DELAY=");
        if (!delay.empty()) arguments = " /SleepX=" + delay;
        WriteLogf("WinExec: %s%s", copyPath.c_str(), arguments.c_str());
        const unsigned started = StartHidden(Concat("\"", copyPath, "\"", arguments));
        WriteLogf("WinExec result=%u (%s)", started, started > 31 ? "started" : "not started");
        // With requests to forward, give the copy time to come up.
        if (!CommandTail().empty()) WaitForCopyProcess(copyPath);
    }
    WriteLog("CreateAndRun_X_Exe() --- End");
}

void ReStartAutoUpdateExe() {
    WriteLog(".. ReStartAutoUpdateExe() - Start");
    if (Schedule().lifeCounter <= 0) {
        const std::string command =
            Concat("\"", ExeDir(true), StubFileInfo().AgentExeName(),
                   "\" /_ZZ=99 /WAIT=10 /TRANSIENT=", TransientOptionsText());
        WriteLogf(".. WinExec - %s", command.c_str());
        // Not through WinExec: it returns only once the started program waits for
        // input, which the plain agent does not do while it waits for this copy to
        // end, so this copy would still run when the new one looked for it.
        const HANDLE started = RunProgram(command, SW_HIDE);
        if (started) CloseHandle(started);
        WaitPumping(1000, 0);
        WriteLog(".. PostMessage(WM_DESTROY)");
        PostMessageA(MainWindowHandle(), WM_DESTROY, 0, 0);
    }
    WriteLog(".. ReStartAutoUpdateExe() - End");
}
