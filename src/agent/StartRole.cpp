#include "agent/StartRole.h"

#include "support/TextSearch.h"

StartRole DecideStartRole(const StartFacts& facts) {
    if (facts.isAgent && SameTextTrimmed(facts.fileName, facts.agentExeName))
        return StartRole::PlainAgent;
    if (facts.isAgent && SameTextTrimmed(facts.fileName, "X_" + facts.agentExeName))
        return StartRole::AgentCopy;
    if (facts.cdSpanned && facts.spanLevel == 1) return StartRole::SpanRelaunch;
    // The relaunched copy runs its main window like any other start, then removes itself.
    if (facts.spanLevel == 2) return StartRole::SpanSecondLevel;
    return facts.isAgent ? StartRole::AgentOtherName : StartRole::Installer;
}
