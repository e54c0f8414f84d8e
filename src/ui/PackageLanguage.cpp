/*
 * Forwards each lookup to the overload that takes a language block, passing the block of the given
 * package, and keeps no state of its own.
 */
#include "ui/PackageLanguage.h"

#include "ui/LanguageStrings.h"

std::string LangString(const TGFileInfo& package, const char* key, const char* defaultText) {
    return LangString(package.LanguageBlock(), key, defaultText);
}

int LangCharset(const TGFileInfo& package) {
    return LangCharset(package.LanguageBlock());
}
int LangFontSize(const TGFileInfo& package) {
    return LangFontSize(package.LanguageBlock());
}
std::string LangFontName(const TGFileInfo& package) {
    return LangFontName(package.LanguageBlock());
}
