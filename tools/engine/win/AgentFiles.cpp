#include "AgentFiles.h"

#include <windows.h>

#include <vector>

#include "kernel/MainWindow.h"
#include "package/FileInfo.h"
#include "paths/win/InstallFolders.h"
#include "paths/win/MachineMacros.h"
#include "support/AgentCopyName.h"
#include "support/FilePaths.h"
#include "support/LogText.h"
#include "support/win/Folders.h"
#include "support/win/IniFiles.h"
#include "support/win/ProcessWindows.h"
#include "support/win/Processes.h"
#include "support/win/SteadyClock.h"

#include "../InstallRules.h"

namespace {

constexpr char kOriginalSetup[] = "OriginalSetup";
constexpr char kDirectories[] = "Directories";

// The keys of the agent's own state, which an update keeps.
constexpr const char* kAgentState[] = {"ProbeSecondsLast", "__ProbeSecondsLast", "ReAskSecondsLast",
                                       "__ReAskSecondsLast", "Stamp"};

// Waits until `done` holds or `ms` have passed; true when it holds.
template <typename Condition> bool WaitFor(Condition done, uint32_t ms) {
    const uint64_t end = SteadyMicroseconds() + uint64_t{ms} * 1000;
    while (!done()) {
        if (SteadyMicroseconds() >= end) return false;
        Sleep(100);
    }
    return true;
}

} // namespace

bool ReadAgentFiles(const std::string& agentPath, AgentFiles& files) {
    const TGFileInfo agent(agentPath);
    files.agent = FileNamePart(agentPath);
    files.info = agent.InfoFileName();
    files.settings = agent.SettingsFileName();
    files.copy = AgentCopyName(files.agent);
    files.log = FileNamePart(LogFileNameFor(agentPath));
    return IsPlainFileName(files.info) && IsPlainFileName(files.settings) &&
           files.settings != ".original";
}

bool InstallAgentSettings(const std::string& source, const std::string& target,
                          const std::string& productFolder, const std::string& startUpLink) {
    std::vector<std::pair<const char*, std::string>> kept;
    for (const char* key : kAgentState) {
        const std::string value = ReadIniString(target, kOriginalSetup, key, "");
        if (!value.empty()) kept.emplace_back(key, value);
    }
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) return false;
    // The system may hold the old file's text in its INI cache, and the copy keeps the
    // package file's date: have it read the file afresh.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, target.c_str());
    bool written = true;
    for (const auto& [key, value] : kept)
        written = WriteIniString(target, kOriginalSetup, key, value) && written;
    SetInstallFolders(productFolder, productFolder, productFolder);
    written = WriteIniString(target, kDirectories, "TargetDir", productFolder) && written;
    for (const char* key : {"SharedDir", "AuxiliaryDir"}) {
        const std::string given = ReadIniString(target, kDirectories, key, "");
        written = WriteIniString(target, kDirectories, key,
                                 given.empty() ? productFolder : ExpandMacros(given)) &&
                  written;
    }
    if (!startUpLink.empty())
        written = WriteIniString(target, "UnInstall", "StartUpLink", startUpLink) && written;
    return written;
}

void StopAgentCopy(const std::string& productFolder, const AgentFiles& files) {
    const std::string copy = JoinPath(productFolder, files.copy);
    const auto running = [&copy] { return FindProcess(copy, true) != 0; };
    if (!running()) return;
    PostToProcess(copy, true, wm_ShutDown, 0, 0);
    if (!WaitFor([&] { return !running(); }, 30000)) {
        KillProcess(copy, true);
        WaitFor([&] { return !running(); }, 10000);
        return;
    }
    // The copy that ended on its own deletes its file a moment later.
    WaitFor([&copy] { return !PathExists(copy); }, 15000);
}
