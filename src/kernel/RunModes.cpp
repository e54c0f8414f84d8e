#include "kernel/RunModes.h"

#include <windows.h>

#include "kernel/KernelState.h"
#include "support/FilePaths.h"
#include "support/TextSearch.h"
#include "support/win/CommandLine.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr char kAgentClassPrefix[] = ".AutoUpdate.";

bool RunningFileNamed(const std::string& name) {
    return ThisIs_AutoUpdateProg() && SameTextTrimmed(FileNamePart(ExePath()), name);
}

} // namespace

std::string AgentCopyClassName() {
    return kAgentClassPrefix + FileBaseName("X_" + StubFileInfo().AgentExeName(), true);
}

bool X_ExeIsRunning() {
    return FindWindowA(AgentCopyClassName().c_str(), nullptr) != nullptr;
}

bool ThisIs_Plain_AutoUpdate_Exe() {
    return RunningFileNamed(StubFileInfo().AgentExeName());
}

bool ThisIs_X_AutoUpdate_Exe() {
    return RunningFileNamed("X_" + StubFileInfo().AgentExeName());
}

bool NeedsSpanRelaunch() {
    return StubFileInfo().IsCdSpanned() && SwitchInt("/SpanCdLvl=", 1) == 1;
}

bool IsSpanSecondLevel() {
    return SwitchInt("/SpanCdLvl=", 1) == 2;
}

std::string MainWindowClassName() {
    if (ThisIs_AutoUpdateProg()) return kAgentClassPrefix + FileBaseName(ExePath(), true);
    return ExePath();
}
