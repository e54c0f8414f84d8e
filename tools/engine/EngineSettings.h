// The engine's instructions: the settings file "install.ini" in the package's folder,
// beside the engine. Every key, with its default:
//
//   [Product]
//   Name=            the product's name, shown in the list of installed programs (needed)
//   Version=         its version as people read it, "2.1" (needed)
//   Publisher=       who makes it (empty)
//   Id=              the name of its uninstall entry, the same for every version: 1 to
//                    100 letters, digits and . - _ { } (needed)
//   Scope=           user: for the user who runs the setup (the default); machine: for
//                    every user of the computer, which needs a run with administrator
//                    rights
//   Folder=          where it goes; path macros such as <ProgramFilesDir> allowed. Default:
//                    <UserLocalAppDataDir>\Programs\<Name> for the user,
//                    <ProgramFilesDir>\<Name> for the machine
//   StartMenuFolder= a folder of the Start menu's programs for its shortcuts (none: the
//                    shortcuts go into the programs folder itself)
//   Icon=            the file below Folder whose icon the list of installed programs
//                    shows (default: the first shortcut's file, else the uninstaller)
//   Run=             FILE or FILE|ARGUMENTS below Folder, started when an install that a
//                    person watches has finished (none)
//
//   [StartMenu]      one line per shortcut: NAME=FILE or NAME=FILE|ARGUMENTS, NAME being
//   [Desktop]        the shortcut's name and FILE a file below Folder
//
//   [Agent]          only for a setup file that makes an update agent
//   File=            the agent's file name, as the setup file's configuration names it
//   Settings=        the agent's settings file beside the engine, the text that stubpack
//                    agent-settings writes (default agent.original); it is installed
//                    beside the agent under the name the agent looks for, with the
//                    folders filled in
//   StartAtLogon=    yes (the default): a shortcut in the Startup folder starts the agent
//                    when the user logs on; no: none
//
// Every file of the package's folder but the engine and its settings (and the agent's
// settings file) is installed; names are below Folder with "\" between folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr char kSettingsFileName[] = "install.ini";
inline constexpr char kDefaultAgentSettings[] = "agent.original";

enum class InstallScope { User, Machine };

// A file below the product's folder with the arguments it is started with.
struct ProgramSetting {
    std::string file;
    std::string arguments;
};

struct ShortcutSetting {
    std::string name; // the link file's name without ".lnk"
    ProgramSetting program;
};

struct EngineSettings {
    std::string name;
    std::string version;
    std::string publisher;
    std::string id;
    InstallScope scope = InstallScope::User;
    // A full path, after its macros (see DefaultFolderText).
    std::string folder;
    std::string startMenuFolder;
    std::string icon;
    ProgramSetting run;
    std::vector<ShortcutSetting> startMenu;
    std::vector<ShortcutSetting> desktop;
    std::string agentFile;
    std::string agentSettings = kDefaultAgentSettings;
    bool agentAtLogon = true;
};

// "FILE" or "FILE|ARGUMENTS", each part trimmed.
ProgramSetting ParseProgramSetting(std::string_view text);
// "user" or "machine" in any letter case; false for anything else.
bool ParseScope(std::string_view text, InstallScope& scope);
// "yes" or "no" (also "1", "0", "true", "false") in any letter case; false for anything else.
bool ParseYesNo(std::string_view text, bool& value);
// The folder a product goes to when its settings name none, with its macros.
std::string DefaultFolderText(InstallScope scope, std::string_view name);

// What is wrong with the settings (the first fault, naming its key), or empty. `files`
// are the names below the product's folder that the install will write, so that the
// shortcuts, Run and Icon can be checked against them.
std::string SettingsFault(const EngineSettings& settings, const std::vector<std::string>& files);
