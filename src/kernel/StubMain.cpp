#include "kernel/StubMain.h"

#include <windows.h>

#include "kernel/AgentHooks.h"
#include "kernel/KernelState.h"
#include "kernel/MainWindow.h"
#include "kernel/RunModes.h"
#include "kernel/SpanRelaunch.h"
#include "support/Numbers.h"
#include "support/win/DebugLog.h"
#include "support/win/DebugOutput.h"
#include "support/win/SelfDelete.h"
#include "support/win/SystemInfo.h"

void StubMain() {
    const std::string commandLine = GetCommandLineA();
    DebugOutput() << GetCurrentProcessId() << " ==== STUB START ====> " << commandLine << "<"
                  << EndLine;
    OpenStubFileInfo();
    SetLogEnabled(ThisIs_AutoUpdateProg() && StubFileInfo().AgentLogOn());
    if (ThisIs_X_AutoUpdate_Exe()) SetLogIndent(" X ");
    WriteLog("");
    WriteLog("");
    WriteLog("=== START === " + ExePath());
    WriteLog("CommandLine=" + commandLine);
    DebugOutput() << GetCurrentProcessId()
                  << " ==== ThisIs_AutoUpdateProg=" << ThisIs_AutoUpdateProg() << EndLine;

    DoRunStubWin();

    ReleaseStubFileInfo();
    DebugOutput() << GetCurrentProcessId() << " ==== STUB END ====> " << commandLine << "<"
                  << EndLine;
    DebugOutput() << EndLine;
    WriteLog("=== EXIT === " + ExePath());
    WriteLog("");
}

void DoRunStubWin() {
    WriteLog("DoRunStubWin() --- Start");
    SetStubClassName(MainWindowClassName());
    const bool xCopyWasRunning = X_ExeIsRunning();
    WriteLog("X_ExeIsRunning=" + BoolText(X_ExeIsRunning()));
    WriteLog("ThisIs_Plain_AutoUpdate_Exe=" + BoolText(ThisIs_Plain_AutoUpdate_Exe()));
    WriteLog("ThisIs_X_AutoUpdate_Exe=" + BoolText(ThisIs_X_AutoUpdate_Exe()));

    // A window of our class means the same file already runs in the same role.
    if (!FindWindowA(StubClassName().c_str(), nullptr)) {
        if (ThisIs_Plain_AutoUpdate_Exe()) {
            CreateAndRun_X_Exe();
        } else if (ThisIs_X_AutoUpdate_Exe()) {
            WriteLog("CheckTestMode");
            CheckTestMode(true);
            WriteLog("WinMain");
            RunMainWindow();
            WriteLog("DeleteMySelf");
            DeleteMySelf(false);
        } else if (NeedsSpanRelaunch()) {
            RelaunchFromTemp();
        } else {
            RunMainWindow();
            if (IsSpanSecondLevel()) DeleteMySelf(true);
        }
    }
    if (ThisIs_Plain_AutoUpdate_Exe()) HandleParamOK(xCopyWasRunning);
    WriteLog("DoRunStubWin() --- End");
}
