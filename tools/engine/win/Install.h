// Installing a product from the package's folder, or updating an installed version.
#pragma once

#include <cstdint>

#include "EngineRun.h"

// Installs what the settings file of the engine's folder describes (see
// EngineSettings.h): the files, the uninstaller, the shortcuts, the agent's settings and
// the uninstall entry; over an installed version it removes what the old version had
// and the new one lacks. Tells the kernel that the work is done; the exit code.
uint32_t RunInstall(EngineRun& run);
