// The stock setup engine: installs a product from the folder the kernel extracted its
// package to, as the settings file beside it says (EngineSettings.h), and, copied into
// the product's folder as its uninstaller and started with "/uninstall", removes it.
#include <windows.h>

#include "EngineRun.h"
#include "Install.h"
#include "Uninstall.h"
#include "support/FilePaths.h"
#include "support/win/CommandLine.h"
#include "support/win/Folders.h"
#include "support/win/LibrarySearch.h"
#include "support/win/SystemInfo.h"

#include "../EngineSettings.h"
#include "../InstalledList.h"

// Stays visible to the start-up code through the whole-program link.
[[gnu::externally_visible]] int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The uninstaller runs from the product's folder, where anyone who can write there
    // may have left a DLL of a system's name.
    RestrictLibrarySearch();
    UseSystemCodePage();
    EngineRun run;
    // Started by hand from the product's folder, the uninstaller finds no settings file.
    const bool uninstall =
        HasSwitch("/uninstall") || (!PathExists(JoinPath(ExeDir(false), kSettingsFileName)) &&
                                    PathExists(JoinPath(ExeDir(false), kInstalledListName)));
    return static_cast<int>(uninstall ? RunUninstall(run) : RunInstall(run));
}
