// The language lookups on a package's descriptor: its language block read through
// the process's one chosen section (see ui/LanguageStrings.h).
#pragma once

#include <string>
#include <string_view>

#include "package/FileInfo.h"

// `key` and `defaultText` are zero-terminated: the callers pass literals, and a
// pointer each is a shorter call than a view each.
std::string LangString(const TGFileInfo& package, const char* key, const char* defaultText);
int LangCharset(const TGFileInfo& package);
int LangFontSize(const TGFileInfo& package);
std::string LangFontName(const TGFileInfo& package);
