#include "agent/win/AgentHost.h"

#include <cstdlib>

namespace {
AgentHost* g_host = nullptr;
} // namespace

AgentHost& TheAgentHost() {
    if (!g_host) std::abort();
    return *g_host;
}

void UseAgentHost(AgentHost* host) {
    g_host = host;
}
