// Removing an installed product: the uninstaller that its setup left in its folder.
#pragma once

#include <cstdint>

#include "EngineRun.h"

// Removes what the installed list beside the running program names (see
// InstalledList.h), the uninstall entry, and at last, once it has ended, the program
// itself and the folders that are empty then. What could not be removed stays listed,
// with its entry, for another try; the exit code.
uint32_t RunUninstall(EngineRun& run);
