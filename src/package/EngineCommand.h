// The command line that starts a package's setup engine, and the names shared with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kHandOverAtomPrefix = "AutoUpdateAtomTokenByZavrex";
inline constexpr std::string_view kEngineWindowClassPrefix = ".SDialog_Class_Name.";

// "_" + the decimal thread id: names the atom and the window class of one run.
std::string HandOverId(uint32_t threadId);

// `text` without the first occurrence of `name` (case-sensitive), taken from its first
// character up to, not including, the next "/" after it, or to the end.
std::string RemoveSwitch(std::string_view text, std::string_view name);

struct EngineLaunch {
    std::string targetDir;  // the folder the package went to
    std::string engineName; // the record name with its "*" and what follows
    std::string arguments;  // extra text for the engine (the kernel's command tail)
    uint32_t threadId = 0;
    std::string originExe; // the setup file the user started
    bool isAgent = false;
};

// Quoted engine path, the arguments, " /TH_ID=" + id, " /OriginExe=" + quoted path
// unless the text holds one already, " /AutoUpdateProg" for agents; the spanned
// relaunch's own switches removed.
std::string EngineCommandLine(const EngineLaunch& launch);
