// The agent that the kernel writes beside a product: the kernel with the setup file's
// header blocks and no file records, its trailer marked as the agent's. Its stored
// checksum is the setup file's, which no longer matches; the kernel never sums an
// agent's package, so verify checks what the kernel does read of it.
#pragma once

#include <string>

#include "PackageReader.h"
#include "ToolError.h"

// The package is an agent without file records (or whose header blocks are damaged).
bool IsInstalledAgent(const OpenedPackage& package);
// Its header blocks, configuration and name as the kernel reads them when it starts it;
// the summary names what it does.
Outcome VerifyInstalledAgent(const OpenedPackage& package, std::string& summary);
