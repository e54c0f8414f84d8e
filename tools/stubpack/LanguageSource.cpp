#include "LanguageSource.h"

#include <sstream>

#include "CodePageText.h"
#include "LanguageKeys.h"
#include "PathNames.h"
#include "WholeFile.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

constexpr char kSectionSeparator = '\x01';
constexpr char kBlockSeparator = '\x02';

// An entry as read, before conversion; the line number is kept so that errors found in the second
// pass can still point at the source.
struct SourceLine {
    int number;
    std::string name;
    std::string value;
};

ToolError LineError(const std::string& path, int line, const std::string& what) {
    return UsageError(path + ":" + std::to_string(line) + ": " + what);
}

bool HoldsSeparatorBytes(const std::string& text) {
    // The length is given because the set begins with a zero byte, which would otherwise end the
    // literal and leave nothing to search for.
    return text.find_first_of(std::string("\0\x01\x02", 3)) != std::string::npos;
}

// The name as given, or the file name without its extension.
std::string DefaultSectionName(const std::string& path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "setup.en.txt" gives "setup.en". A name whose only dot comes
    // first, such as ".txt", is kept whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

Outcome ParseLanguageSource(const std::string& path, const std::string& text,
                            LanguageSection& section) {
    section = LanguageSection{};
    section.name = DefaultSectionName(path);
    bool ansi = false;
    int codePage = 0;
    int nameLine = 0;
    std::vector<SourceLine> entries;

    std::string body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.erase(0, 3);
    std::istringstream lines(body);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return LineError(path, number, "expected NAME=VALUE, found \"" + trimmed + "\"");
        const std::string name = Trim(line.substr(0, equals));
        const std::string value = line.substr(equals + 1);
        if (name.empty()) return LineError(path, number, "the entry has no name");
        if (HoldsSeparatorBytes(name) || HoldsSeparatorBytes(value))
            return LineError(path, number, "control bytes 0, 1 and 2 cannot be stored");
        if (name[0] != '!') {
            if (name.find_first_of(" \t") != std::string::npos)
                return LineError(path, number, "a name cannot hold blanks: \"" + name + "\"");
            for (const SourceLine& earlier : entries)
                if (UpperCaseAscii(earlier.name) == UpperCaseAscii(name))
                    return LineError(path, number,
                                     "\"" + name + "\" is already set on line " +
                                         std::to_string(earlier.number));
            entries.push_back({number, name, value});
            const LanguageKey* key = FindLanguageKey(name);
            const std::string at = path + ":" + std::to_string(number) + ": " + name + ": ";
            if (!key)
                section.warnings.push_back(at + "the kernel reads no such entry (it reads " +
                                           LanguageKeyNames() + ")");
            else if (const std::string problem = LanguageValueProblem(*key, value);
                     !problem.empty())
                section.warnings.push_back(at + "\"" + value + "\" " + problem);
            continue;
        }
        const std::string directive = UpperCaseAscii(name);
        const std::string setting = Trim(value);
        if (directive == "!LANGUAGE") {
            if (setting.empty()) return LineError(path, number, "!Language needs a name");
            section.name = setting;
            nameLine = number;
        } else if (directive == "!ENCODING") {
            const std::string upper = UpperCaseAscii(setting);
            if (upper != "UTF-8" && upper != "UTF8" && upper != "ANSI")
                return LineError(path, number,
                                 "!Encoding is UTF-8 or ANSI, not \"" + setting + "\"");
            ansi = upper == "ANSI";
        } else if (directive == "!CODEPAGE") {
            const auto parsed = ParseInt64(setting);
            if (!parsed || *parsed <= 0 || *parsed > 65535 ||
                !CodePageKnown(static_cast<int>(*parsed)))
                return LineError(path, number, "unknown code page \"" + setting + "\"");
            codePage = static_cast<int>(*parsed);
        } else {
            return LineError(path, number,
                             "unknown setting \"" + name + "\" (!Language, !Encoding, !CodePage)");
        }
    }

    if (codePage == 0) {
        codePage = 1252;
        for (const SourceLine& entry : entries) {
            if (UpperCaseAscii(entry.name) != "CHARSET") continue;
            const auto charset = ParseInt64(Trim(entry.value));
            const int fromCharset = charset ? CodePageOfCharset(static_cast<int>(*charset)) : 0;
            if (fromCharset == 0)
                return LineError(path, entry.number,
                                 "no code page is known for Charset " + Trim(entry.value) +
                                     "; add a line !CodePage=N");
            codePage = fromCharset;
        }
    }
    section.codePage = codePage;

    auto convert = [&](const std::string& text, int number, std::string& out) -> Outcome {
        if (ansi) {
            out = text;
            return std::nullopt;
        }
        size_t badAt = 0;
        const auto converted = Utf8ToCodePage(text, codePage, &badAt);
        if (!converted)
            return LineError(path, number,
                             "not valid UTF-8, or a character that code page " +
                                 std::to_string(codePage) + " lacks, at \"" +
                                 text.substr(badAt, 12) + "\"");
        out = *converted;
        return std::nullopt;
    };
    if (auto error = convert(section.name, nameLine, section.name)) return error;
    for (const SourceLine& entry : entries) {
        std::string converted;
        if (auto error = convert(entry.name + "=" + entry.value, entry.number, converted))
            return error;
        section.entries.push_back(converted);
    }
    return std::nullopt;
}

Outcome ReadLanguageSource(const std::string& path, LanguageSection& section,
                           const std::string& where) {
    std::string text;
    if (!ReadWholeFile(path, text))
        return UsageError(where + path + ": cannot read the language file");
    return ParseLanguageSource(path, text, section);
}

// One section "English" with the entry "s0=A" becomes 02 01 "English" 01 "s0=A" 01 02.
// Neighbouring sections share the 02 between them, and an empty list gives an empty string instead
// of a lone separator. The code page is not written.
std::string ComposeLanguageBlock(const std::vector<LanguageSection>& sections) {
    if (sections.empty()) return {};
    std::string block(1, kBlockSeparator);
    for (const LanguageSection& section : sections) {
        block += kSectionSeparator;
        block += section.name;
        block += kSectionSeparator;
        for (const std::string& entry : section.entries) {
            block += entry;
            block += kSectionSeparator;
        }
        block += kBlockSeparator;
    }
    return block;
}
