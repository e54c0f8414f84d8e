#include "Install.h"

#include <windows.h>

#include "AgentFiles.h"
#include "FileSteps.h"
#include "Removal.h"
#include "SettingsFile.h"
#include "Shortcuts.h"
#include "UninstallEntry.h"
#include "package/win/EngineHandOver.h"
#include "paths/win/ShellFolders.h"
#include "support/FilePaths.h"
#include "support/PathText.h"
#include "support/win/FileIO.h"
#include "support/win/FolderListing.h"
#include "support/win/Folders.h"
#include "support/win/Processes.h"
#include "support/win/Registry.h"
#include "support/win/SystemError.h"
#include "support/win/SystemInfo.h"

#include "../InstallRules.h"

namespace {

struct PackageFile {
    std::string name; // below the package's folder and the product's
    uint64_t size = 0;
};

bool SamePath(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

bool Contains(const std::vector<std::string>& paths, const std::string& path) {
    for (const std::string& entry : paths)
        if (SamePath(entry, path)) return true;
    return false;
}

void AddOnce(std::vector<std::string>& paths, const std::string& path) {
    if (!Contains(paths, path)) paths.push_back(path);
}

// Every file below `folder` but those of `skipped` (names directly in it), as names
// below it.
void ListFiles(const std::string& folder, const std::string& prefix,
               const std::vector<std::string>& skipped, std::vector<PackageFile>& files) {
    ForEachFound(JoinPath(folder, "*"), [&](const WIN32_FIND_DATAA& entry) {
        const std::string name = prefix + entry.cFileName;
        if (IsFolderEntry(entry)) {
            ListFiles(JoinPath(folder, entry.cFileName), name + "\\", skipped, files);
        } else if (!(prefix.empty() && Contains(skipped, name))) {
            files.push_back({name, (uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow});
        }
        return false;
    });
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Starts a program and leaves it to itself.
void Start(const std::string& commandLine, const std::string& folder, WORD showState) {
    const HANDLE process = RunProgramIn(commandLine, folder.c_str(), showState);
    if (process) CloseHandle(process);
}

// CSIDL numbers of the Startup folders, which the path macros do not name.
constexpr int kUserStartupFolder = 0x0007;   // CSIDL_STARTUP
constexpr int kCommonStartupFolder = 0x0018; // CSIDL_COMMON_STARTUP

// One install or update, step by step; every step that writes records what it wrote in
// the new installed list, so that a failure can take it back.
class Installation {
  public:
    Installation(const EngineRun& run, const EngineSettings& settings,
                 const std::string& packageFolder, std::vector<PackageFile> files,
                 const AgentFiles& agent)
        : run_(run), settings_(settings), packageFolder_(packageFolder), target_(settings.folder),
          files_(std::move(files)), agent_(agent) {}

    uint32_t Run();

  private:
    bool Machine() const { return settings_.scope == InstallScope::Machine; }
    std::string Target(const std::string& name) const { return JoinPath(target_, name); }
    std::string Uninstaller() const { return Target(kUninstallerName); }
    bool HasAgent() const { return !settings_.agentFile.empty(); }

    // Each step: empty, or what went wrong.
    std::string Place(const std::string& source, const std::string& name);
    std::string PlaceFiles();
    std::string WriteLink(const std::string& folder, const ShortcutSetting& shortcut);
    std::string WriteLinks();
    std::string PlaceAgentSettings();
    void RemoveLeftBehind();
    std::string WriteEntry();
    void StartPrograms();

    // Takes back what a failed install wrote, or for an update keeps it all listed.
    uint32_t Abandon(const std::string& what);

    const EngineRun& run_;
    const EngineSettings& settings_;
    const std::string packageFolder_;
    const std::string target_;
    const std::vector<PackageFile> files_;
    const AgentFiles agent_;
    bool update_ = false;
    InstalledList old_;
    InstalledList list_;
    bool atRestart_ = false;
    bool entryWritten_ = false;
    std::string startUpLink_;
};

std::string Installation::Place(const std::string& source, const std::string& name) {
    const std::string target = Target(name);
    if (!MakeFolders(ParentFolder(target), list_.folders))
        return "The folder of " + target + " could not be made: " + LastErrorText() + ".";
    AddOnce(list_.files, name);
    switch (PlaceFile(source, target)) {
    case StepResult::Done:
        return "";
    case StepResult::AtRestart:
        atRestart_ = true;
        return "";
    case StepResult::Failed:
        break;
    }
    return target + " could not be written: " + LastErrorText() + ".";
}

std::string Installation::PlaceFiles() {
    for (const PackageFile& file : files_)
        if (auto fault = Place(JoinPath(packageFolder_, file.name), file.name); !fault.empty())
            return fault;
    return Place(ExePath(), kUninstallerName);
}

std::string Installation::WriteLink(const std::string& folder, const ShortcutSetting& shortcut) {
    const std::string link = JoinPath(folder, shortcut.name + ".lnk");
    if (folder.empty() || !MakeFolders(folder, list_.folders))
        return "The folder of the shortcut " + link + " could not be made.";
    AddOnce(list_.links, link);
    const std::string program = Target(shortcut.program.file);
    if (!WriteShortcut(
            link, {program, shortcut.program.arguments, ParentFolder(program), settings_.name}))
        return "The shortcut " + link + " could not be written.";
    return "";
}

std::string Installation::WriteLinks() {
    std::string programs =
        Machine() ? AllUsersStartProgramMenuDir(false) : UserStartProgramMenuDir(false);
    if (!settings_.startMenuFolder.empty())
        programs = JoinPath(programs, settings_.startMenuFolder);
    const std::string desktop = Machine() ? AllUsersDesktopDir(false) : UserDesktopDir(false);
    for (const ShortcutSetting& shortcut : settings_.startMenu)
        if (auto fault = WriteLink(programs, shortcut); !fault.empty()) return fault;
    for (const ShortcutSetting& shortcut : settings_.desktop)
        if (auto fault = WriteLink(desktop, shortcut); !fault.empty()) return fault;
    if (HasAgent() && settings_.agentAtLogon) {
        const std::string startup = StripTrailingBackslash(
            SpecialFolderPath(Machine() ? kCommonStartupFolder : kUserStartupFolder));
        const ShortcutSetting agent{settings_.name + " Updates", {agent_.agent, ""}};
        if (auto fault = WriteLink(startup, agent); !fault.empty()) return fault;
        startUpLink_ = JoinPath(startup, agent.name + ".lnk");
    }
    return "";
}

std::string Installation::PlaceAgentSettings() {
    // The agent's own files are the product's too: the uninstaller removes them.
    for (const std::string* name : {&agent_.settings, &agent_.info, &agent_.copy, &agent_.log})
        AddOnce(list_.files, *name);
    if (!InstallAgentSettings(JoinPath(packageFolder_, settings_.agentSettings),
                              Target(agent_.settings), target_, startUpLink_))
        return "The agent's settings " + Target(agent_.settings) +
               " could not be written: " + LastErrorText() + ".";
    return "";
}

void Installation::RemoveLeftBehind() {
    for (const std::string& name : old_.files)
        if (!Contains(list_.files, name)) {
            const StepResult result = RemoveFile(Target(name));
            atRestart_ = atRestart_ || result == StepResult::AtRestart;
            if (result == StepResult::Failed) list_.files.push_back(name); // still ours
        }
    for (const std::string& link : old_.links)
        if (!Contains(list_.links, link)) {
            const StepResult result = RemoveFile(link);
            atRestart_ = atRestart_ || result == StepResult::AtRestart;
            if (result == StepResult::Failed) list_.links.push_back(link);
        }
    // Folders of the old version that are empty now, the deepest first.
    for (size_t i = list_.folders.size(); i-- > 0;)
        if (!SamePath(list_.folders[i], target_) && RemoveDirectoryA(list_.folders[i].c_str()))
            list_.folders.erase(list_.folders.begin() + static_cast<std::ptrdiff_t>(i));
}

std::string Installation::WriteEntry() {
    uint64_t bytes = FileSizeOf(ExePath());
    for (const PackageFile& file : files_)
        bytes += file.size;
    std::string icon = settings_.icon;
    if (icon.empty() && !settings_.startMenu.empty()) icon = settings_.startMenu[0].program.file;
    if (icon.empty() && !settings_.desktop.empty()) icon = settings_.desktop[0].program.file;
    UninstallValues values;
    values.displayName = settings_.name;
    values.displayVersion = settings_.version;
    values.publisher = settings_.publisher;
    values.displayIcon = (icon.empty() ? Uninstaller() : Target(icon)) + ",0";
    values.installLocation = target_;
    values.uninstallString = Quoted(Uninstaller()) + " /uninstall";
    values.quietUninstallString = values.uninstallString + " /quiet";
    const uint64_t kib = (bytes + 1023) / 1024;
    values.estimatedSizeKiB = static_cast<uint32_t>(kib > 0xFFFFFFFFu ? 0xFFFFFFFFu : kib);
    entryWritten_ = true; // some of it, at least
    if (!WriteUninstallEntry(list_.key, values))
        return "The entry in the list of installed programs could not be written: " +
               LastErrorText() + ".";
    return "";
}

void Installation::StartPrograms() {
    // While the agent updates its product, it runs already and restarts what it stopped.
    if (run_.FromAgent()) return;
    if (HasAgent()) Start(Quoted(Target(agent_.agent)), target_, SW_HIDE);
    if (!run_.Quiet() && !settings_.run.file.empty()) {
        std::string line = Quoted(Target(settings_.run.file));
        if (!settings_.run.arguments.empty()) line += " " + settings_.run.arguments;
        Start(line, ParentFolder(Target(settings_.run.file)), SW_SHOWNORMAL);
    }
}

uint32_t Installation::Abandon(const std::string& what) {
    if (update_) {
        // The files of both versions stay the product's, so that its uninstaller takes all.
        for (const std::string& name : old_.files)
            AddOnce(list_.files, name);
        for (const std::string& link : old_.links)
            AddOnce(list_.links, link);
        WriteFileText(Target(kInstalledListName), InstalledListText(list_));
    } else {
        RemoveFile(Target(kInstalledListName));
        RemoveListed(list_, target_, ExePath());
        if (entryWritten_) DeleteUninstallEntry(list_.key);
    }
    return run_.Fail(what);
}

uint32_t Installation::Run() {
    const std::string listPath = Target(kInstalledListName);
    update_ = PathExists(listPath);
    if (update_) old_ = ParseInstalledList(ReadFilePart(listPath));
    list_.product = settings_.name;
    list_.key = UninstallKeyOf(settings_.scope, settings_.id);
    list_.agent = settings_.agentFile;
    // The folders that an earlier version made stay the product's.
    for (const std::string& folder : old_.folders)
        if (FolderExists(folder)) AddOnce(list_.folders, folder);
    // Its agent's copy would hold the folder and read its settings while they change;
    // the agent that runs this update is the copy itself, and ends on its own.
    if (!run_.FromAgent()) {
        AgentFiles old;
        if (!old_.agent.empty() && ReadAgentFiles(Target(old_.agent), old))
            StopAgentCopy(target_, old);
        if (HasAgent()) StopAgentCopy(target_, agent_);
    }
    if (!MakeFolders(target_, list_.folders))
        return Abandon("The folder " + target_ + " could not be made: " + LastErrorText() + ".");

    const ComSession com;
    std::string fault = PlaceFiles();
    if (fault.empty()) fault = WriteLinks();
    if (fault.empty() && HasAgent()) fault = PlaceAgentSettings();
    if (!fault.empty()) return Abandon(fault);
    if (update_) RemoveLeftBehind();
    if (!WriteFileText(listPath, InstalledListText(list_)))
        return Abandon(listPath + " could not be written: " + LastErrorText() + ".");
    if (auto entryFault = WriteEntry(); !entryFault.empty()) return Abandon(entryFault);
    // A version for other users than before: its old entry goes.
    if (!old_.key.empty() && !SamePath(old_.key, list_.key)) DeleteUninstallEntry(old_.key);

    StartPrograms();
    ReportWorkCompleted();
    return run_.Finished(atRestart_);
}

} // namespace

uint32_t RunInstall(EngineRun& run) {
    const std::string packageFolder = ExeDir(false);
    EngineSettings settings;
    if (auto fault = ReadSettingsFile(JoinPath(packageFolder, kSettingsFileName), settings);
        !fault.empty())
        return run.Fail("This setup cannot run: " + fault + ".");
    run.SetTitle(settings.name + " Setup");
    std::vector<PackageFile> files;
    std::vector<std::string> skipped = {FileNamePart(ExePath()), kSettingsFileName};
    if (!settings.agentFile.empty()) skipped.push_back(settings.agentSettings);
    ListFiles(packageFolder, "", skipped, files);
    std::vector<std::string> names;
    for (const PackageFile& file : files)
        names.push_back(file.name);
    if (auto fault = SettingsFault(settings, names); !fault.empty())
        return run.Fail("This setup cannot run: " + fault + ".");
    // An update goes where the installed version is, wherever this version would go.
    const std::string key = UninstallKeyOf(settings.scope, settings.id);
    const std::string installed = ReadRegistryValue(key, "InstallLocation", "");
    if (IsFullFolderPath(installed) && PathExists(JoinPath(installed, kInstalledListName)))
        settings.folder = StripTrailingBackslash(installed);
    AgentFiles agent;
    if (!settings.agentFile.empty()) {
        if (!ReadAgentFiles(JoinPath(packageFolder, settings.agentFile), agent))
            return run.Fail("This setup cannot run: [Agent] File: " + settings.agentFile +
                            " is no update agent with an INFO file.");
        if (!PathExists(JoinPath(packageFolder, settings.agentSettings)))
            return run.Fail("This setup cannot run: [Agent] Settings: the package has no " +
                            settings.agentSettings + ".");
    }
    if (!MayWriteEntries(key)) {
        if (run.Quiet() || run.Elevated())
            return run.Fail(settings.name + " is installed for every user of this computer, "
                                            "which needs administrator rights.");
        return run.RunElevated();
    }
    Installation installation(run, settings, packageFolder, std::move(files), agent);
    return installation.Run();
}
