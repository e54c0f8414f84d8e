// The folders of the product being installed or updated, and the setup file the
// kernel was started for: what "<InstallDir>", "<OriginDir>" and their kin stand for.
#pragma once

#include <string>

// Stores the product's application folder, its folder of shared components and its
// auxiliary folder for the rest of the process. All three are empty until then.
void SetInstallFolders(const std::string& install, const std::string& common,
                       const std::string& aux);
std::string InstallFolder();
std::string CommonFolder();
std::string AuxFolder();

// The setup file the kernel was started for: the value of "/OriginExe=" on the
// command line, kept once found non-empty; the kernel's own path while there is none.
std::string OriginExe();
// The folder of OriginExe without a trailing backslash (the kernel's own folder when
// that comes out empty), worked out at the first call and kept.
std::string OriginDir();
