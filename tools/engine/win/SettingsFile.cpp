#include "SettingsFile.h"

#include "paths/win/MachineMacros.h"
#include "support/PathText.h"
#include "support/win/Folders.h"
#include "support/win/IniFiles.h"

namespace {

constexpr char kProduct[] = "Product";
constexpr char kAgent[] = "Agent";

std::string Value(const std::string& path, const char* section, const char* key) {
    return ReadIniString(path, section, key, "");
}

std::vector<ShortcutSetting> Shortcuts(const std::string& path, const char* section) {
    std::vector<ShortcutSetting> shortcuts;
    for (const auto& [name, value] : ReadIniSection(path, section))
        shortcuts.push_back({name, ParseProgramSetting(value)});
    return shortcuts;
}

} // namespace

std::string ReadSettingsFile(const std::string& path, EngineSettings& settings) {
    if (!PathExists(path)) return "the package has no " + std::string(kSettingsFileName);
    settings.name = Value(path, kProduct, "Name");
    settings.version = Value(path, kProduct, "Version");
    settings.publisher = Value(path, kProduct, "Publisher");
    settings.id = Value(path, kProduct, "Id");
    const std::string scope = Value(path, kProduct, "Scope");
    if (!scope.empty() && !ParseScope(scope, settings.scope))
        return "[Product] Scope: \"" + scope + "\" is neither user nor machine";
    std::string folder = Value(path, kProduct, "Folder");
    // A folder of its own must be a full one: the engine's own folder goes away.
    if (!folder.empty() && folder[0] != '<' && !(folder.size() > 1 && folder[1] == ':') &&
        !folder.starts_with("\\\\"))
        return "[Product] Folder: \"" + folder + "\" is not a full path of a folder";
    if (folder.empty()) folder = DefaultFolderText(settings.scope, settings.name);
    settings.folder = StripTrailingBackslash(ExpandMacros(folder));
    settings.startMenuFolder = Value(path, kProduct, "StartMenuFolder");
    settings.icon = Value(path, kProduct, "Icon");
    settings.run = ParseProgramSetting(Value(path, kProduct, "Run"));
    settings.startMenu = Shortcuts(path, "StartMenu");
    settings.desktop = Shortcuts(path, "Desktop");
    settings.agentFile = Value(path, kAgent, "File");
    const std::string agentSettings = Value(path, kAgent, "Settings");
    if (!agentSettings.empty()) settings.agentSettings = agentSettings;
    const std::string atLogon = Value(path, kAgent, "StartAtLogon");
    if (!atLogon.empty() && !ParseYesNo(atLogon, settings.agentAtLogon))
        return "[Agent] StartAtLogon: \"" + atLogon + "\" is neither yes nor no";
    return "";
}
