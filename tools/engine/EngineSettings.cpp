#include "EngineSettings.h"

#include "InstallRules.h"
#include "InstalledList.h"
#include "support/TextSearch.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& entry : names)
        if (SameName(entry, name)) return true;
    return false;
}

std::string FileFault(const char* key, const std::string& file,
                      const std::vector<std::string>& files) {
    if (file.empty() || Contains(files, file) || SameName(file, kUninstallerName)) return "";
    return std::string(key) + ": \"" + file + "\" is no file of the package";
}

std::string ShortcutsFault(const char* section, const std::vector<ShortcutSetting>& shortcuts,
                           const std::vector<std::string>& files) {
    std::vector<std::string> names;
    for (const ShortcutSetting& shortcut : shortcuts) {
        const std::string where = std::string("[") + section + "] " + shortcut.name;
        if (!IsPlainFileName(shortcut.name)) return where + ": not a name a shortcut can have";
        if (Contains(names, shortcut.name)) return where + ": a second shortcut of that name";
        names.push_back(shortcut.name);
        if (shortcut.program.file.empty()) return where + ": names no file";
        if (auto fault = FileFault(where.c_str(), shortcut.program.file, files); !fault.empty())
            return fault;
    }
    return "";
}

} // namespace

ProgramSetting ParseProgramSetting(std::string_view text) {
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return {Trim(text), ""};
    return {Trim(text.substr(0, bar)), Trim(text.substr(bar + 1))};
}

bool ParseScope(std::string_view text, InstallScope& scope) {
    const std::string word = UpperCaseAscii(Trim(text));
    if (word == "USER") {
        scope = InstallScope::User;
    } else if (word == "MACHINE") {
        scope = InstallScope::Machine;
    } else {
        return false;
    }
    return true;
}

bool ParseYesNo(std::string_view text, bool& value) {
    const std::string word = UpperCaseAscii(Trim(text));
    if (word == "YES" || word == "1" || word == "TRUE") {
        value = true;
    } else if (word == "NO" || word == "0" || word == "FALSE") {
        value = false;
    } else {
        return false;
    }
    return true;
}

std::string DefaultFolderText(InstallScope scope, std::string_view name) {
    return (scope == InstallScope::User ? "<UserLocalAppDataDir>\\Programs\\"
                                        : "<ProgramFilesDir>\\") +
           std::string(name);
}

std::string SettingsFault(const EngineSettings& settings, const std::vector<std::string>& files) {
    if (settings.name.empty()) return "[Product] Name: the product needs a name";
    if (settings.version.empty()) return "[Product] Version: the product needs a version";
    if (!IsProductId(settings.id))
        return "[Product] Id: \"" + settings.id +
               "\" is not 1 to 100 letters, digits and . - _ { }";
    if (!IsFullFolderPath(settings.folder))
        return "[Product] Folder: \"" + settings.folder + "\" is not a full path of a folder";
    if (!settings.startMenuFolder.empty() && !IsPlainFileName(settings.startMenuFolder))
        return "[Product] StartMenuFolder: \"" + settings.startMenuFolder +
               "\" is not a name a folder can have";
    for (const char* own : {kUninstallerName, kInstalledListName})
        if (Contains(files, own))
            return std::string("the package holds a file named ") + own +
                   ", which the setup writes itself";
    if (auto fault = FileFault("[Product] Icon", settings.icon, files); !fault.empty())
        return fault;
    if (auto fault = FileFault("[Product] Run", settings.run.file, files); !fault.empty())
        return fault;
    if (auto fault = ShortcutsFault("StartMenu", settings.startMenu, files); !fault.empty())
        return fault;
    if (auto fault = ShortcutsFault("Desktop", settings.desktop, files); !fault.empty())
        return fault;
    if (!settings.agentFile.empty()) {
        if (!IsPlainFileName(settings.agentFile) || !Contains(files, settings.agentFile))
            return "[Agent] File: \"" + settings.agentFile +
                   "\" is not in the package (does the setup file make the agent?)";
        if (!IsPlainFileName(settings.agentSettings))
            return "[Agent] Settings: \"" + settings.agentSettings +
                   "\" is not the name of a file beside the engine";
    }
    return "";
}
