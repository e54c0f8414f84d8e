// What the package descriptor needs from Windows: the drive's cluster size and the
// place of the update settings file.
#pragma once

#include <cstdint>
#include <string>

#include "package/FileInfo.h"

// Bytes per cluster of the drive named by the first three characters of `path`
// (sectors per cluster times bytes per sector); 0 when the system cannot tell.
uint64_t ClusterSize(const std::string& path);

// Folder of the running program with one trailing backslash + SettingsFileName of
// `stubInfo`, the descriptor of the running program: the update settings file.
std::string SettingsFilePath(const TGFileInfo& stubInfo);
