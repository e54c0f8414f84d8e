// The role one start of the kernel takes, decided once from the package, the file name
// and the command line.
#pragma once

#include <cstdint>
#include <string>

enum class StartRole {
    Installer,       // runs its package
    WebInstaller,    // downloads (or finds beside it) the real setup file and runs that
    PlainAgent,      // the agent under its own name: makes and starts the "X_" copy
    AgentCopy,       // the "X_" copy: runs the agent loop, then deletes itself
    AgentOtherName,  // an agent under any other name: runs the agent loop, stays
    SpanRelaunch,    // a CD-spanned installer on its first level: relaunches from Temp
    SpanSecondLevel, // the relaunched copy: an installer that removes itself and its folder
};

struct StartFacts {
    bool isAgent = false;      // the package marks the file as the update program
    std::string fileName;      // file name of the running executable
    std::string agentExeName;  // agent file name of the configuration block
    bool cdSpanned = false;    // the package spans CDs
    bool webInstaller = false; // the package is a web installer's
    int64_t spanLevel = 1;     // "/SpanCdLvl="
};

StartRole DecideStartRole(const StartFacts& facts);

inline bool IsAgentRole(StartRole role) {
    return role == StartRole::PlainAgent || role == StartRole::AgentCopy ||
           role == StartRole::AgentOtherName;
}
