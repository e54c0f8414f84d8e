#include "paths/win/InstallFolders.h"

#include "paths/FolderRules.h"
#include "support/win/CommandLine.h"
#include "support/win/SystemInfo.h"

namespace {

// The application folder, the folder of shared components, the auxiliary folder.
std::string g_folders[3];

std::string g_originSwitch;
std::string g_originDir;
bool g_originDirKnown = false;

} // namespace

void SetInstallFolders(const std::string& install, const std::string& common,
                       const std::string& aux) {
    g_folders[0] = install;
    g_folders[1] = common;
    g_folders[2] = aux;
}

std::string InstallFolder() {
    return g_folders[0];
}

std::string CommonFolder() {
    return g_folders[1];
}

std::string AuxFolder() {
    return g_folders[2];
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
