// Language sources: one file per language section of a package, which a person edits.
//
//   # a comment (also ";"); blank lines are ignored
//   !Language=English      the section name (default: the file name without extension)
//   !Encoding=UTF-8        how the file is written: UTF-8 (default) or ANSI, meaning
//                          already in the section's code page
//   !CodePage=1252         the section's ANSI code page (default: that of the Charset
//                          entry, else 1252)
//   Charset=0
//   s0=Example Product Setup
//
// Every other line is an entry NAME=VALUE; the value runs to the end of the line
// exactly as written. The entries are converted to the section's code page.
#pragma once

#include <string>
#include <vector>

#include "ToolError.h"

struct LanguageSection {
    std::string name;
    int codePage = 0;
    std::vector<std::string> entries; // NAME=VALUE in the code page, in file order
    // "FILE:LINE: ..." for each entry that the kernel does not read, or reads as its
    // default because its value does not parse; a build goes on and says so.
    std::vector<std::string> warnings;
};

// Parses one source file; a bad line gives an error naming the file and the line.
// A missing file is named as `where` says (the project line that gave it).
Outcome ReadLanguageSource(const std::string& path, LanguageSection& section,
                           const std::string& where = {});
Outcome ParseLanguageSource(const std::string& path, const std::string& text,
                            LanguageSection& section);

// The language block: the sections as a list separated by 0x02, each a list separated
// by 0x01 whose field 0 is its name.
std::string ComposeLanguageBlock(const std::vector<LanguageSection>& sections);
