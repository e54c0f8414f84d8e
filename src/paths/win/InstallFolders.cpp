#include "paths/win/InstallFolders.h"

#include "paths/FolderRules.h"
#include "support/win/CommandLine.h"
#include "support/win/SystemInfo.h"

namespace {

// The process's state of this unit in one object: it is then made and ended as one.
struct InstallState {
    // The application folder, the folder of shared components, the auxiliary folder.
    std::string folders[3];
    std::string originSwitch;
    std::string originDir;
    bool originDirKnown = false;
};
InstallState g_state;

} // namespace

void SetInstallFolders(const std::string& install, const std::string& common,
                       const std::string& aux) {
    g_state.folders[0] = install;
    g_state.folders[1] = common;
    g_state.folders[2] = aux;
}

std::string InstallFolder() {
    return g_state.folders[0];
}

std::string CommonFolder() {
    return g_state.folders[1];
}

std::string AuxFolder() {
    return g_state.folders[2];
}

std::string OriginExe() {
    if (g_state.originSwitch.empty()) g_state.originSwitch = SwitchValue("/OriginExe=");
    return g_state.originSwitch.empty() ? ExePath() : g_state.originSwitch;
}

std::string OriginDir() {
    if (!g_state.originDirKnown) {
        g_state.originDir = OriginFolderOf(OriginExe(), ExeDir(false));
        g_state.originDirKnown = true;
    }
    return g_state.originDir;
}
