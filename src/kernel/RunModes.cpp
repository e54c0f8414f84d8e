#include "kernel/RunModes.h"

#include <windows.h>

#include "kernel/KernelRun.h"
#include "support/AgentCopyName.h"
#include "support/FilePaths.h"
#include "support/Switches.h"
#include "support/win/CommandLine.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr char kAgentClassPrefix[] = ".AutoUpdate.";

} // namespace

void DecideStartRoleOfThisRun() {
    const TGFileInfo& package = StubFileInfo();
    StartFacts facts;
    facts.isAgent = ThisIs_AutoUpdateProg();
    facts.fileName = FileNamePart(ExePath());
    facts.agentExeName = package.AgentExeName();
    facts.cdSpanned = package.IsCdSpanned();
    facts.webInstaller = package.IsWebInstaller();
    facts.spanLevel = SwitchInt(kSpanLevelSwitch, 1);
    TheRun().role = DecideStartRole(facts);
}

StartRole StartRoleOfThisRun() {
    return TheRun().role;
}

std::string AgentCopyClassName() {
    return kAgentClassPrefix + FileBaseName(AgentCopyName(StubFileInfo().AgentExeName()), true);
}

// FindWindowA finds hidden windows too, which matters because the main window is created hidden.
bool X_ExeIsRunning() {
    return FindWindowA(AgentCopyClassName().c_str(), nullptr) != nullptr;
}

std::string MainWindowClassName() {
    if (ThisIs_AutoUpdateProg()) return kAgentClassPrefix + FileBaseName(ExePath(), true);
    return ExePath();
}
