// Path macros: tokens such as "<InstallDir>" or "<WinSysDir>" in the paths an
// installed product keeps in its settings, standing for folders, drives, names and
// dates of the machine where the text is used. Macro names match in any letter case;
// unknown tokens stay as they are.
#pragma once

#include <string>
#include <string_view>

#include "paths/MacroValues.h"

// Every known macro of `text` replaced by its value from `values`. In order: the date
// macro; the name macros; then, after a snapshot of the text, the folder macros
// (folders through ReplaceMacro, drives and disks as their first three and two
// characters), where "<InstallDir>", "<InstallCommonDir>" and "<InstallAuxDir>" are
// removed when a macro of the older folder names ("<Application Folder>", ...) or a
// run-time folder has changed the text; doubled backslashes collapsed when any folder
// macro changed the text; last, dot steps resolved against values.CurrentFolder().
// A text without "<" is only resolved.
std::string ExpandMacros(std::string_view text, MacroValues& values);

// Every occurrence of `macro` (matched ignoring case) replaced by `value`, with a
// backslash after it unless the first occurrence ends the text, is followed by a
// blank, or is followed by the separator of a framed list: a character that is the
// text's first and last, neither "<" nor an ASCII letter. `text` unchanged when the
// macro does not occur.
std::string ReplaceMacro(std::string_view text, std::string_view macro, std::string_view value);

// The first "<Date=" (any case) that a ">" follows somewhere later: it and the two
// characters after it are replaced by the local date written in the form that the
// first of them selects ("#" dd/mmmm/yyyy with the system's date separator, "0" days
// since 2000, "1" dd-mm-yy, "2" mm-dd-yy, "3" yy-mm-dd, "4" dd-mm-yyyy, "5" mm-dd-yyyy,
// "6" yyyy-mm-dd, "7" yyyy-mm-dd hh:nn:ss with the system's time separator). Any other
// code, or no such macro, leaves `text` unchanged.
std::string ExpandDateMacro(std::string_view text, MacroValues& values);
