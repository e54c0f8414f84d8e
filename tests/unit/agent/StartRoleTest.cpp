#include <gtest/gtest.h>

#include "agent/StartRole.h"

namespace {

TEST(StartRole, FromPackageNameAndSpanLevel) {
    struct Case {
        bool isAgent;
        const char* fileName;
        bool cdSpanned;
        int64_t spanLevel;
        StartRole role;
        bool webInstaller = false;
    };
    const Case cases[] = {
        {false, "Setup.exe", false, 1, StartRole::Installer},
        // An installer file named like the agent is still an installer.
        {false, "Update.exe", false, 1, StartRole::Installer},
        {true, "Update.exe", false, 1, StartRole::PlainAgent},
        {true, " update.EXE ", false, 1, StartRole::PlainAgent},
        {true, "X_Update.exe", false, 1, StartRole::AgentCopy},
        {true, "x_update.exe", false, 1, StartRole::AgentCopy},
        {true, "Y_Update.exe", false, 1, StartRole::AgentOtherName},
        {true, "X_X_Update.exe", false, 1, StartRole::AgentOtherName},
        {false, "Setup.exe", true, 1, StartRole::SpanRelaunch},
        {false, "Y_Setup.exe", true, 2, StartRole::SpanSecondLevel},
        {false, "Setup.exe", false, 2, StartRole::SpanSecondLevel},
        // Any other level neither relaunches nor removes itself.
        {false, "Setup.exe", true, 3, StartRole::Installer},
        {false, "Setup.exe", false, 1, StartRole::WebInstaller, true},
        // Span levels are not a web installer's: a switch does not make it delete itself.
        {false, "Setup.exe", true, 1, StartRole::WebInstaller, true},
        {false, "Setup.exe", false, 2, StartRole::WebInstaller, true},
        // The agent that a web installer writes keeps the web block and is an agent.
        {true, "Update.exe", false, 1, StartRole::PlainAgent, true},
        {true, "X_Update.exe", false, 1, StartRole::AgentCopy, true},
        {true, "Other.exe", false, 1, StartRole::AgentOtherName, true},
    };
    for (const Case& c : cases) {
        StartFacts facts;
        facts.isAgent = c.isAgent;
        facts.fileName = c.fileName;
        facts.agentExeName = "Update.exe";
        facts.cdSpanned = c.cdSpanned;
        facts.spanLevel = c.spanLevel;
        facts.webInstaller = c.webInstaller;
        EXPECT_EQ(DecideStartRole(facts), c.role) << c.fileName << " level " << c.spanLevel;
    }
}

// With no agent name the copy name shrinks to the bare prefix, and a usual name such as
// "Update.exe" matches nothing.
TEST(StartRole, EmptyAgentNameMakesNoPlainAgentOrCopy) {
    StartFacts facts;
    facts.isAgent = true;
    facts.fileName = "X_";
    EXPECT_EQ(DecideStartRole(facts), StartRole::AgentCopy); // "X_" + "" is "X_"
    facts.fileName = "Update.exe";
    EXPECT_EQ(DecideStartRole(facts), StartRole::AgentOtherName);
}

} // namespace
