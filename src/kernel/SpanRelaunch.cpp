#include "kernel/SpanRelaunch.h"

#include <windows.h>

#include <string>

#include "kernel/KernelRun.h"
#include "support/FilePaths.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "support/win/CommandLine.h"
#include "support/win/DebugOutput.h"
#include "support/win/SystemInfo.h"

void RelaunchFromTemp() {
    const std::string exe = ExePath();
    if (SetupTempDir().empty()) {
        SetStubExitCode(kExitInstallFailure);
        return;
    }
    // The copy keeps the file's time, so its own temporary folder is this same one.
    const std::string copy = Concat(SetupTempDir(), "\\Y_", FileNamePart(exe));
    CopyFileA(exe.c_str(), copy.c_str(), FALSE);
    const std::string arguments = Concat(CommandTail(), " /SpanCdLvl=2 /SpanDiskFName1=\"", exe,
                                         ".001\" /OriginExe=\"", exe, "\"");
    const std::string command = Concat("\"", copy, "\" ", Trim(arguments));
    DebugPrintf("%lu RelaunchFromTemp >>%s<<\r\n", GetCurrentProcessId(), command.c_str());
    WinExec(command.c_str(), SW_HIDE);
}
