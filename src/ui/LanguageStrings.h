// The package's language strings. The language block is a list string with the
// separator byte 0x02 whose fields are sections; a section is a list string with
// the separator byte 0x01 whose field 0 is the language name (as in
// kLanguageIdTable) and whose other fields are NAME=VALUE entries.
//
// The process uses one section for its whole life: the first lookup chooses it,
// from the block it is given, for the user's language, and every later lookup, on
// any package, reads that same section.
#pragma once

#include <string>
#include <string_view>

// Entry names and defaults that the package's language strings and the agent's
// "MsgBox" settings share; one copy each in the program. A caption's entry carries
// its own name as the default text.
inline constexpr char kButtonTextKey[] = "BtnText";
inline constexpr char kConfirmText[] = "Confirm";
inline constexpr char kErrorText[] = "Error";
inline constexpr char kAttentionText[] = "Attention";
inline constexpr char kFontNameKey[] = "FontName";
inline constexpr char kFontSizeKey[] = "FontSize";
inline constexpr char kDefaultFontName[] = "Tahoma";

inline constexpr char kLanguageBlockSeparator = '\x02';
inline constexpr char kLanguageSectionSeparator = '\x01';
// The result of a section search that found nothing.
inline constexpr std::string_view kNoLanguageSection = "*";

// The section whose name equals `name` (both trimmed, case ignored); a block of
// exactly one section gives that section whatever its name. kNoLanguageSection
// otherwise.
std::string FindLanguageSection(std::string_view block, std::string_view name);

// Tells the name of the user's language ("GERMAN"), empty when unknown.
using LanguageNameSource = std::string (*)();

// One choice of section, made on the first lookup: the user's language, else
// "English", else none (every lookup gives its default).
class LanguageChoice {
  public:
    explicit LanguageChoice(LanguageNameSource userLanguage) : userLanguage_(userLanguage) {}

    // The chosen section, choosing it from `block` on the first call.
    const std::string& Section(std::string_view block);
    // The value of `key` in the chosen section: `defaultText` when there is no usable
    // section or no such entry; empty when the entry's value is empty.
    std::string String(std::string_view block, std::string_view key, std::string_view defaultText);
    // "Charset" as a decimal number, 0 when missing or not a number.
    int Charset(std::string_view block);
    // "FontSize" as a decimal number, 8 when missing or not a number.
    int FontSize(std::string_view block);
    // "FontName", "Tahoma" when missing.
    std::string FontName(std::string_view block);

  private:
    LanguageNameSource userLanguage_;
    bool chosen_ = false;
    std::string section_;
};

// The platform layer names the user's language once at start; until then (and in
// programs without one) the choice falls back to "English".
void SetUserLanguageSource(LanguageNameSource source);

// Lookups through the process's one choice.
std::string LangString(std::string_view block, std::string_view key, std::string_view defaultText);
int LangCharset(std::string_view block);
int LangFontSize(std::string_view block);
std::string LangFontName(std::string_view block);
