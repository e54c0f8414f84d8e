/*
 * Looks up a package's translated texts and font settings. The free functions all go through one
 * process-wide choice, whose first lookup picks a section and stores a copy, so the caller's block
 * need not outlive the call. From then on the block argument is ignored. The user's language
 * source must therefore be set before the first lookup.
 */
#include "ui/LanguageStrings.h"

#include <climits>

#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

LanguageNameSource g_userLanguageSource = nullptr;

std::string UserLanguageName() {
    return g_userLanguageSource ? g_userLanguageSource() : "";
}

// The choice holds the wrapper, not the source itself, so a source set after this object is built
// but before a section is chosen still counts.
LanguageChoice& ProcessChoice() {
    static LanguageChoice choice(UserLanguageName);
    return choice;
}

// Range is checked before narrowing: "3000000000" does not fit an int and gives `fallback`, not a
// wrapped number.
int IntegerOr(const std::string& text, int fallback) {
    const auto number = ParseInt64(Trim(text));
    if (!number || *number < INT_MIN || *number > INT_MAX) return fallback;
    return static_cast<int>(*number);
}

} // namespace

std::string FindLanguageSection(std::string_view block, std::string_view name) {
    const int count = ListCount(block);
    for (int i = 0; i < count; ++i) {
        std::string section = ListItem(block, i);
        if (SameTextTrimmed(ListItem(section, 0), name)) return section;
    }
    // A package in one language is shown in it whatever the user's language.
    if (count == 1) return ListItem(block, 0);
    return std::string(kNoLanguageSection);
}

const std::string& LanguageChoice::Section(std::string_view block) {
    if (!chosen_) {
        section_ = FindLanguageSection(block, userLanguage_ ? userLanguage_() : "");
        if (section_ == kNoLanguageSection) section_ = FindLanguageSection(block, "English");
        // Set even when both searches failed, so "*" is kept too and a later block is not
        // searched.
        chosen_ = true;
    }
    return section_;
}

std::string LanguageChoice::String(std::string_view block, std::string_view key,
                                   std::string_view defaultText) {
    const std::string& section = Section(block);
    // "*" (nothing found) and an empty section hold no entries.
    if (section.size() <= 1) return std::string(defaultText);
    return ListValue(section, key, defaultText, "");
}

int LanguageChoice::Charset(std::string_view block) {
    return IntegerOr(String(block, "Charset", "0"), 0);
}

int LanguageChoice::FontSize(std::string_view block) {
    return IntegerOr(String(block, kFontSizeKey, "8"), 8);
}

std::string LanguageChoice::FontName(std::string_view block) {
    return String(block, kFontNameKey, kDefaultFontName);
}

void SetUserLanguageSource(LanguageNameSource source) {
    g_userLanguageSource = source;
}

std::string LangString(std::string_view block, std::string_view key, std::string_view defaultText) {
    return ProcessChoice().String(block, key, defaultText);
}

int LangCharset(std::string_view block) {
    return ProcessChoice().Charset(block);
}
int LangFontSize(std::string_view block) {
    return ProcessChoice().FontSize(block);
}
std::string LangFontName(std::string_view block) {
    return ProcessChoice().FontName(block);
}
