// How stubpack's steps report failure: a message for the user and the exit status.
#pragma once

#include <optional>
#include <string>

// The package is damaged or a check failed.
inline constexpr int kExitFault = 1;
// The user's input is wrong: options, missing files, a bad language line.
inline constexpr int kExitUsage = 2;

struct ToolError {
    int status;
    std::string message;
};

// Empty on success.
using Outcome = std::optional<ToolError>;

inline ToolError UsageError(std::string message) {
    return {kExitUsage, std::move(message)};
}
inline ToolError FaultError(std::string message) {
    return {kExitFault, std::move(message)};
}
