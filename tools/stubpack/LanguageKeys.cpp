#include "LanguageKeys.h"

#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "ui/LanguageStrings.h"
#include "ui/LanguageTexts.h"

namespace {

// The button list's captions in their fixed order.
constexpr int kButtonCaptions = 7;

// The name by which the kernel's built-in texts call the installer.
constexpr char kBuiltInSuite[] = "Zavrex Installation Suite";
constexpr char kBuiltInName[] = "Zavrex";

const char kLanguageFileHead[] =
    R"(# The texts of %s's setup file in English, read by "lang = English.txt" in the
# project file. Each line is KEY=TEXT; a key left out shows the kernel's own text,
# which is what each line holds to begin with, the product's name put in. The setup
# file stores the texts in the code page of Charset (1252 for 0); this file is UTF-8.
# In the texts of the message boxes <P> breaks the line, <T> is a tab and <B>...</B>
# bold; <DRIVE>, <SPACE_REQ>, <SPACE_AVAIL>, <DISK_NUM> and <SIZE> are filled in.
# An empty text (s1=) shows nothing there. Another language: a copy of this file with
# its own !Language= (GERMAN, FRENCH, ...) and a second "lang =" line; the kernel takes
# the user's language, else English.
!Language=English
)";

LanguageKey Text(const LanguageText& text, const char* shows) {
    return {text.key, text.defaultText, shows, LanguageKey::kText};
}

// `text` as comment lines of at most 88 characters, broken between words.
std::string CommentLines(const std::string& text) {
    constexpr size_t kWidth = 88;
    std::string lines;
    std::string line = "#";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (line.size() > 1 && line.size() + 1 + word.size() > kWidth) {
            lines += line + "\n";
            line = "#";
        }
        line += " " + word;
        at = end + 1;
    }
    return lines + line + "\n";
}

} // namespace

const std::vector<LanguageKey>& LanguageKeys() {
    static const std::vector<LanguageKey> keys = {
        {"Charset", "0",
         "The Windows character set of every text below (0 western, 161 Greek, 162 Turkish, "
         "177 Hebrew, 178 Arabic, 204 Cyrillic, 238 Central European, 128 Japanese, "
         "134 Simplified Chinese, ...)",
         LanguageKey::kNumber},
        {kFontNameKey, kDefaultFontName, "The font of the status line and of the message boxes"},
        {kFontSizeKey, "8", "The font's size in points", LanguageKey::kNumber},
        Text(kMainCaptionText, "The caption of the progress window"),
        Text(kExtractingText, "The status line while the files are extracted"),
        Text(kSpaceInformText, "The space question's first line, asked before every extraction "
                               "when the package always informs (always-inform-space)"),
        Text(kSpaceLimitedText, "The space question's first line when the temporary drive has "
                                "less room than the files need"),
        Text(kSpaceRequiredText, "The space question: the room the files need"),
        Text(kSpaceAvailableText, "The space question: the room there is"),
        Text(kSpaceProceedText, "The space question's last line (Yes goes on, No stops)"),
        Text(kDamagedText, "The error box when the setup file is damaged (its checksum or a "
                           "record does not match): nothing is installed"),
        Text(kVolumePromptText, "The prompt for the next volume of a volume set"),
        Text(kDownloadingText, "The status line of a web installer while it downloads"),
        Text(kDownloadQuestionText, "The question of a web installer before it downloads "
                                    "(ask-before-download)"),
        Text(kNoConnectionText, "The error box of a web installer that finds no connection"),
        {kConfirmText, kConfirmText, "The caption of the question boxes"},
        {kAttentionText, kAttentionText, "The caption of the volume prompt"},
        {kErrorText, kErrorText, "The caption of the error boxes"},
        {kButtonTextKey, kDefaultButtonText,
         "The button captions, in this order: OK, Cancel, Yes, No, Abort, Retry, Ignore; the "
         "first character separates them and ends the list, \"&\" marks the access key",
         LanguageKey::kButtons},
    };
    return keys;
}

const LanguageKey* FindLanguageKey(std::string_view key) {
    for (const LanguageKey& candidate : LanguageKeys())
        if (UpperCaseAscii(key) == UpperCaseAscii(candidate.key)) return &candidate;
    return nullptr;
}

std::string LanguageValueProblem(const LanguageKey& key, std::string_view value) {
    switch (key.kind) {
    case LanguageKey::kNumber: {
        // As the kernel reads it: a whole decimal number, blanks around it allowed.
        const auto number = ParseInt64(Trim(std::string(value)));
        if (!number || *number < INT32_MIN || *number > INT32_MAX)
            return std::string("is not a whole number: the kernel uses ") + key.defaultText;
        return {};
    }
    case LanguageKey::kButtons: {
        const int count = ListCount(value);
        if (count < kButtonCaptions)
            return "holds " + std::to_string(count) + " captions, not " +
                   std::to_string(kButtonCaptions) + " in a list such as " + key.defaultText +
                   ": the buttons past them show no caption";
        return {};
    }
    case LanguageKey::kText:
        return {};
    }
    return {};
}

std::string LanguageKeyNames() {
    std::string names;
    for (const LanguageKey& key : LanguageKeys())
        names += std::string(names.empty() ? "" : ", ") + key.key;
    return names;
}

std::string ExampleLanguageFile(const std::string& productName) {
    std::string text = ReplaceAll(kLanguageFileHead, "%s", productName);
    for (const LanguageKey& key : LanguageKeys()) {
        const std::string value = ReplaceAll(
            ReplaceAll(key.defaultText, kBuiltInSuite, productName), kBuiltInName, productName);
        text += "\n" + CommentLines(key.shows) + key.key + "=" + value + "\n";
    }
    return text;
}
