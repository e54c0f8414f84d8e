// The language lookups on a package's descriptor: its language block read through
// the process's one chosen section (see ui/LanguageStrings.h).
#pragma once

#include <string>
#include <string_view>

#include "package/FileInfo.h"

std::string LangString(const TGFileInfo& package, std::string_view key,
                       std::string_view defaultText);
int LangCharset(const TGFileInfo& package);
int LangFontSize(const TGFileInfo& package);
std::string LangFontName(const TGFileInfo& package);
