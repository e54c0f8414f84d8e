#include "InstalledList.h"

#include "InstallRules.h"
#include "package/SafeName.h"
#include "support/TextSearch.h"

namespace {

void AddLine(std::string& text, const char* kind, const std::string& value) {
    text += kind;
    text += '=';
    text += value;
    text += "\r\n";
}

bool IsLinkPath(std::string_view path) {
    return path.size() > 4 && EndsWith(".lnk", path, true) && IsFullFolderPath(path);
}

} // namespace

std::string InstalledListText(const InstalledList& list) {
    std::string text = "; What the setup of this product wrote: its uninstaller removes these.\r\n";
    AddLine(text, "product", list.product);
    AddLine(text, "key", list.key);
    if (!list.agent.empty()) AddLine(text, "agent", list.agent);
    for (const std::string& folder : list.folders)
        AddLine(text, "folder", folder);
    for (const std::string& file : list.files)
        AddLine(text, "file", file);
    for (const std::string& link : list.links)
        AddLine(text, "link", link);
    return text;
}

InstalledList ParseInstalledList(std::string_view text) {
    InstalledList list;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string_view::npos) continue;
        const std::string_view kind = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        if (value.empty()) continue;
        if (kind == "product") {
            list.product = value;
        } else if (kind == "key") {
            if (IsUninstallKey(value)) list.key = value;
        } else if (kind == "agent") {
            if (IsPlainFileName(value)) list.agent = value;
        } else if (kind == "folder") {
            if (IsFullFolderPath(value)) list.folders.push_back(value);
        } else if (kind == "file") {
            if (IsSafeRecordName(value)) list.files.push_back(value);
        } else if (kind == "link") {
            if (IsLinkPath(value)) list.links.push_back(value);
        }
    }
    return list;
}
