// The name of the agent's resident copy: "X_" before the agent's file name. The copy is
// found by it (its file, its window class, its log), so the rule lives here alone.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kAgentCopyPrefix = "X_";

// "X_" + `fileName`.
inline std::string AgentCopyName(std::string_view fileName) {
    std::string name(kAgentCopyPrefix);
    name += fileName;
    return name;
}
