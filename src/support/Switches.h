// Command-line switches of the form /NAME=value or a bare /NAME, looked up
// case-insensitively as a substring of the command tail (the command line without
// the program's own path). The Windows layer applies these to the real command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Switches that more than one part of the program reads or writes.
alignas(1) inline constexpr char kSpanDiskNameSwitch[] = "/SpanDiskFName1=";
inline constexpr char kSpanLevelSwitch[] = "/SpanCdLvl=";
inline constexpr char kTransientSwitch[] = "/TRANSIENTx=";
inline constexpr char kHideSwitch[] = "/hide";

// `commandLine` without the program's path: the quoted `exePath` is removed first,
// else the bare one followed by a blank or the end (case-insensitively), then the rest
// is trimmed. Only the start of the line (after blanks) is looked at, where the system
// puts the program, so the same path inside a switch value stays. A line that names
// the program differently keeps that name in the tail.
std::string CommandTailOf(std::string_view commandLine, std::string_view exePath);

// Value of switch `name` (with its "/" and, for valued switches, its "=") in `tail`:
// empty when absent; "TRUE" when it stands last; a quoted value up to the next quote;
// otherwise the rest cut at the first blank, then at the first "/"; trimmed.
std::string SwitchValueIn(std::string_view tail, std::string_view name);
// True when `name` occurs anywhere in `tail`, case-insensitively.
bool HasSwitchIn(std::string_view tail, std::string_view name);
// `SwitchValueIn` read as a signed decimal; `defaultValue` when absent, "TRUE" or not a number.
int64_t SwitchIntIn(std::string_view tail, std::string_view name, int64_t defaultValue);
