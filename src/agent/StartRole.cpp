#include "agent/StartRole.h"

#include "support/AgentCopyName.h"
#include "support/TextSearch.h"

StartRole DecideStartRole(const StartFacts& facts) {
    if (facts.isAgent && SameTextTrimmed(facts.fileName, facts.agentExeName))
        return StartRole::PlainAgent;
    if (facts.isAgent && SameTextTrimmed(facts.fileName, AgentCopyName(facts.agentExeName)))
        return StartRole::AgentCopy;
    // A web installer carries no volumes: it neither relaunches nor removes itself. The
    // agent that it writes keeps its web block, and is an agent first.
    if (facts.webInstaller && !facts.isAgent) return StartRole::WebInstaller;
    if (facts.cdSpanned && facts.spanLevel == 1) return StartRole::SpanRelaunch;
    // The relaunched copy runs its main window like any other start, then removes itself.
    if (facts.spanLevel == 2) return StartRole::SpanSecondLevel;
    return facts.isAgent ? StartRole::AgentOtherName : StartRole::Installer;
}
