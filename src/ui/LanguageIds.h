// Names of the Windows languages that a package's language sections are named
// after, by primary language identifier.
#pragma once

#include <string>
#include <string_view>

// One list string: each field is a name padded with blanks to a fixed column
// (column 14, or 22 for the names with a variant in brackets), "= " and the
// identifier: the primary identifier, or the full locale identifier for the
// bracketed names.
extern const std::string_view kLanguageIdTable;

// The name of the first table row whose number contains the identifier written
// with at least two digits, so 26 gives "CROATIAN" (before "SERBIAN") and 52 gives
// "CHINESE(SIMPLIFIED)" (2052). Empty when no row matches.
std::string LanguageNameOf(int primaryId);
