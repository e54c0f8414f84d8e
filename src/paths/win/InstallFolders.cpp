#include "paths/win/InstallFolders.h"

#include "paths/FolderRules.h"
#include "support/win/CommandLine.h"
#include "support/win/SystemInfo.h"

namespace {

struct Folders {
    std::string install;
    std::string common;
    std::string aux;
};
Folders g_folders;

std::string g_originSwitch;
std::string g_originDir;
bool g_originDirKnown = false;

} // namespace

void SetInstallFolders(const std::string& install, const std::string& common,
                       const std::string& aux) {
    g_folders = Folders{install, common, aux};
}

std::string InstallFolder() {
    return g_folders.install;
}

std::string CommonFolder() {
    return g_folders.common;
}

std::string AuxFolder() {
    return g_folders.aux;
}

std::string OriginExe() {
    if (g_originSwitch.empty()) g_originSwitch = SwitchValue("/OriginExe=");
    return g_originSwitch.empty() ? ExePath() : g_originSwitch;
}

std::string OriginDir() {
    if (!g_originDirKnown) {
        g_originDir = OriginFolderOf(OriginExe(), ExeDir(false));
        g_originDirKnown = true;
    }
    return g_originDir;
}
