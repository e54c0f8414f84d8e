// The requests that a plain agent forwards from its command line to its running copy.
#include <windows.h>

#include "agent/win/InfoFile.h"
#include "kernel/MainWindow.h"
#include "kernel/StubMain.h"
#include "support/AgentCopyName.h"
#include "support/FilePaths.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/Switches.h"
#include "support/TextEdit.h"
#include "support/win/CommandLine.h"
#include "support/win/DebugLog.h"
#include "support/win/Folders.h"
#include "support/win/ProcessWindows.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr WPARAM kRunUpdateCycle = 31;

// Text that is not a number counts as 0. Where LPARAM has 32 bits, only the low 32 bits of a
// larger number remain: 4294967297 becomes 1.
LPARAM NumberOr0(const std::string& text) {
    return static_cast<LPARAM>(ParseInt64(text).value_or(0));
}

void Post(const std::string& copyPath, UINT message, WPARAM wParam, LPARAM lParam) {
    PostToProcess(copyPath, true, message, wParam, lParam);
}

} // namespace

bool HandleParamOK(bool xCopyWasRunning) {
    WriteLog("HandleParamOK() --- Start");
    bool posted = false;
    const std::string copyPath = ExeDir(true) + AgentCopyName(FileNamePart(ExePath()));
    const bool copyExists = PathExists(copyPath);

    const int64_t stop = SwitchInt("/STOP=", -1);
    if (stop >= 0 && copyExists) {
        WriteLogf("PostProcessMessage(wm_ShutDown) to: %s", copyPath.c_str());
        Post(copyPath, wm_ShutDown, static_cast<WPARAM>(stop), 0);
        posted = true;
    }
    std::string local = SwitchValue("/WM_MSG=");
    if (!local.empty() && copyExists) {
        local = Concat(":", local, ":");
        WriteLogf("PostProcessMessage(wm_LocalMsg) to: %s - %s", copyPath.c_str(), local.c_str());
        Post(copyPath, wm_LocalMsg, static_cast<WPARAM>(NumberOr0(ListItem(local, 0))),
             NumberOr0(ListItem(local, 1)));
        posted = true;
    }
    const int64_t test = SwitchInt("/TEST=", -1);
    if (test >= 0 && copyExists) {
        WriteLogf("PostProcessMessage(wm_AgentMsg) to: %s - AU_PerformUpdateCycle (%lld)",
                  copyPath.c_str(), static_cast<long long>(test));
        Post(copyPath, wm_AgentMsg, kRunUpdateCycle, static_cast<LPARAM>(test));
        // A copy started just for this test ends after it.
        if (!xCopyWasRunning && test > 0) Post(copyPath, wm_ShutDown, 2, 0);
        posted = true;
    }
    const std::string transient = SwitchValue(kTransientSwitch);
    if (!transient.empty()) ParseTransientOptions(transient);
    WriteLog("HandleParamOK() --- End");
    return posted;
}
