/*
 * Assembles the engine's command line as one text, the quoted path and arguments before the added
 * switches, and cuts two switches out at the end.
 */
#include "package/EngineCommand.h"

#include "support/Numbers.h"
#include "support/PathText.h"
#include "support/Switches.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

std::string HandOverId(uint32_t threadId) {
    return "_" + DecimalText(threadId);
}

std::string RemoveSwitch(std::string_view text, std::string_view name) {
    if (name.empty()) return std::string(text);
    const size_t start = text.find(name);
    if (start == std::string_view::npos) return std::string(text);
    // Searching from one past the match keeps a name that begins with "/" from finding itself.
    // Removing "/X" from "a /X=1 /B" has start 2 and next 7, giving "a /B".
    const size_t next = text.find('/', start + 1);
    std::string result(text.substr(0, start));
    if (next != std::string_view::npos) result += text.substr(next);
    return result;
}

std::string EngineCommandLine(const EngineLaunch& launch) {
    std::string exe = launch.engineName;
    std::string args = launch.arguments;
    const size_t star = launch.engineName.find('*');
    if (star != std::string::npos) {
        exe = Trim(std::string_view(launch.engineName).substr(0, star));
        args = Trim(Concat(launch.arguments, " ",
                           Trim(std::string_view(launch.engineName).substr(star + 1))));
    }
    std::string command = Concat("\"", SetTrailingBackslash(launch.targetDir, true), exe, "\"");
    if (!args.empty()) Append(command, " ", args);
    Append(command, " /TH_ID=", HandOverId(launch.threadId));
    // The arguments are already in the text here, so an origin path they carry wins.
    if (command.find("/OriginExe=") == std::string::npos)
        Append(command, " /OriginExe=\"", launch.originExe, "\"");
    if (launch.isAgent) command += " /AutoUpdateProg";
    command = RemoveSwitch(command, kSpanLevelSwitch);
    return RemoveSwitch(command, kSpanDiskNameSwitch);
}
