// The auto-update agent that an installation leaves behind: the kernel with the
// package's header blocks (language, configuration, web) and no file records.
#pragma once

#include <string>

#include "package/Trailer.h"

// Turns `head`, the first volume's bytes up to its first file record, into the agent:
// the low word of the package end pointer is cleared, so that the agent's trailer is
// found from its end, and a copy of `trailer` marked as an agent (trailer size 74,
// every other field as the setup file has it) is appended. A head too short to hold
// the end pointer is left without that change. The agent starts with every session of
// its user and must never ask for elevation: its manifest's execution level becomes
// asInvoker, whatever the setup file asked for.
std::string MakeAgentImage(std::string head, TPackageTrailer trailer);
