// An INI file's text read and changed in place, as an author's INFO file is completed
// before it is signed: the sections and keys are found as the system's profile
// functions find them (names trimmed, letter case ignored), and every other byte of
// the file, its line ends included, stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value of the first `key` in the first section `section` that has it, trimmed,
// with one pair of surrounding double quotes removed; nothing when no such key is there.
std::optional<std::string> IniValue(std::string_view text, std::string_view section,
                                    std::string_view key);

// `text` with `key`=`value` in `section`: every line of that key in every section of
// that name is replaced (so that whichever one a reader takes, it sees `value`); when
// there is none, the line is added after the last non-blank line of the first such
// section, or a new section is added at the end. New lines end as the file's first
// line does (CR LF in a file that has no line end yet).
std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

// One key of an INI file that stubpack writes whole (an agent's ORIGINAL file, the INFO
// file of a release).
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

// The file's text: the sections in the order of their first entry, "key=value" lines,
// CR LF. A value that the profile functions would change as they read it (blanks at
// either end, which they trim; a pair of surrounding double quotes, which they drop) is
// written inside double quotes, so that it reads back as it is. The values hold no line
// end (see IniValueFault).
std::string ComposeIniText(const std::vector<IniEntry>& entries);
// Why `value` cannot be an INI value (a CR, LF or zero byte in it), or empty.
std::string IniValueFault(std::string_view value);
// The value of (`section`, `key`) among `entries` (names in any case), or null.
std::string* FindIniEntry(std::vector<IniEntry>& entries, std::string_view section,
                          std::string_view key);
