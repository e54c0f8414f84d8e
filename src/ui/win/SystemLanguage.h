// The user's language, from the locale of the calling thread.
#pragma once

#include <string>

// The SLangId name of the thread locale's primary language ("GERMAN"); the
// identifier 9 (English) when the locale cannot be read.
std::string SystemLanguageName();
// Makes the language lookups choose their section by SystemLanguageName.
void UseSystemLanguage();
