#include "kernel/StubMain.h"

#include <windows.h>

#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "kernel/AgentCopy.h"
#include "kernel/KernelRun.h"
#include "kernel/MainWindow.h"
#include "kernel/RunModes.h"
#include "kernel/SpanRelaunch.h"
#include "support/Numbers.h"
#include "support/Switches.h"
#include "support/win/CommandLine.h"
#include "support/win/DebugLog.h"
#include "support/win/DebugOutput.h"
#include "support/win/SelfDelete.h"
#include "support/win/SystemInfo.h"
#include "ui/win/MessageBoxes.h"

uint32_t StubMain() {
    const char* const commandLine = GetCommandLineA();
    // Before the first trace line, so that the file holds the whole run.
    CopyDebugOutputTo(SwitchValue("/log="));
    DebugPrintf("%lu ==== STUB START ====> %s<\r\n", GetCurrentProcessId(), commandLine);
    KernelRun run;
    run.quiet = HasSwitch("/quiet");
    SetUnattended(run.quiet);
    run.packageFile = OpenFileSource(ExePath());
    run.descriptor = TGFileInfo(*run.packageFile);
    DecideStartRoleOfThisRun();
    SetLogEnabled(ThisIs_AutoUpdateProg() && StubFileInfo().AgentLogOn());
    if (StartRoleOfThisRun() == StartRole::AgentCopy) SetLogIndent(" X ");
    WriteLog("");
    WriteLog("");
    WriteLogf("=== START === %s", ExePath().c_str());
    WriteLogf("CommandLine=%s", commandLine);
    DebugPrintf("%lu ==== ThisIs_AutoUpdateProg=%s\r\n", GetCurrentProcessId(),
                TruthText(ThisIs_AutoUpdateProg()));

    DoRunStubWin();

    DebugPrintf("%lu ==== STUB END ====> %s<\r\n", GetCurrentProcessId(), commandLine);
    DebugPrintf("\r\n");
    WriteLogf("=== EXIT === %s", ExePath().c_str());
    WriteLog("");
    return run.exitCode;
}

void DoRunStubWin() {
    WriteLog("DoRunStubWin() --- Start");
    const StartRole role = StartRoleOfThisRun();
    TheRun().className = MainWindowClassName();
    const bool xCopyWasRunning = X_ExeIsRunning();
    WriteLogf("X_ExeIsRunning=%s", TruthText(X_ExeIsRunning()));
    WriteLogf("ThisIs_Plain_AutoUpdate_Exe=%s", TruthText(role == StartRole::PlainAgent));
    WriteLogf("ThisIs_X_AutoUpdate_Exe=%s", TruthText(role == StartRole::AgentCopy));

    // A window of our class means the same file already runs in the same role.
    if (FindWindowA(StubClassName().c_str(), nullptr)) {
        // A deployment tool must not read this start as a done install.
        if (role != StartRole::PlainAgent) SetStubExitCode(kExitAlreadyRunning);
    } else {
        switch (role) {
        case StartRole::PlainAgent:
            CreateAndRun_X_Exe();
            break;
        case StartRole::AgentCopy:
            // The options that the plain agent passed on hold from the copy's start.
            ParseTransientOptions(SwitchValue(kTransientSwitch));
            WriteLog("CheckTestMode");
            CheckTestMode(true);
            WriteLog("WinMain");
            RunMainWindow();
            WriteLog("DeleteMySelf");
            DeleteMySelf(false);
            break;
        case StartRole::SpanRelaunch:
            RelaunchFromTemp();
            break;
        case StartRole::SpanSecondLevel:
            RunMainWindow();
            DeleteMySelf(true);
            break;
        case StartRole::Installer:
        case StartRole::WebInstaller:
        case StartRole::AgentOtherName:
            RunMainWindow();
            break;
        }
    }
    if (role == StartRole::PlainAgent) HandleParamOK(xCopyWasRunning);
    WriteLog("DoRunStubWin() --- End");
}
