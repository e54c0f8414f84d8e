/*
 * Names the language of the calling thread's locale and can make that the source for language
 * lookups.
 */
#include "ui/win/SystemLanguage.h"

#include <windows.h>

#include "ui/LanguageIds.h"
#include "ui/LanguageStrings.h"

std::string SystemLanguageName() {
    constexpr int kEnglish = 9;
    const LCID locale = GetThreadLocale();
    // The sublanguage is dropped: locale 0x0407 gives 7.
    const int primary =
        locale == 0 ? kEnglish : static_cast<int>(PRIMARYLANGID(LANGIDFROMLCID(locale)));
    return LanguageNameOf(primary);
}

void UseSystemLanguage() {
    SetUserLanguageSource(SystemLanguageName);
}
