/*
 * Applies the switch lookups to the running process's command line. Each lookup builds the tail
 * anew through CommandTail, so no parsed state is kept here.
 */
#include "support/win/CommandLine.h"

#include <windows.h>

#include "support/Switches.h"
#include "support/win/SystemInfo.h"

std::string CommandTail() { return CommandTailOf(GetCommandLineA(), ExePath()); }

std::string SwitchValue(std::string_view name) { return SwitchValueIn(CommandTail(), name); }

bool HasSwitch(std::string_view name) { return HasSwitchIn(CommandTail(), name); }

int64_t SwitchInt(std::string_view name, int64_t defaultValue) {
    return SwitchIntIn(CommandTail(), name, defaultValue);
}
