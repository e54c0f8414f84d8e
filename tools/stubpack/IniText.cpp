#include "IniText.h"

#include <vector>

#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct Line {
    size_t start;   // offset of its first byte
    size_t size;    // its bytes without the line end
    size_t endSize; // 2 for CR LF, 1 for LF, 0 for the last line of a file without one
};

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            lines.push_back({start, text.size() - start, 0});
            break;
        }
        const bool crlf = newline > start && text[newline - 1] == '\r';
        lines.push_back({start, newline - start - (crlf ? 1 : 0), crlf ? 2u : 1u});
        start = newline + 1;
    }
    return lines;
}

std::string_view Content(std::string_view text, const Line& line) {
    std::string_view content = text.substr(line.start, line.size);
    // A byte-order mark before the first line is not part of it.
    if (line.start == 0 && content.substr(0, kUtf8Mark.size()) == kUtf8Mark)
        content.remove_prefix(kUtf8Mark.size());
    return content;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string> SectionName(std::string_view content) {
    const std::string trimmed = Trim(content);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    const size_t close = trimmed.find(']');
    return Trim(std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos
                                                                               : close - 1));
}

bool IsKeyLine(std::string_view content, std::string_view key) {
    const size_t equals = content.find('=');
    return equals != std::string_view::npos && SameTextTrimmed(content.substr(0, equals), key);
}

std::string_view LineEndOf(std::string_view text, const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (line.endSize != 0) return text.substr(line.start + line.size, line.endSize);
    return "\r\n";
}

} // namespace

std::optional<std::string> IniValue(std::string_view text, std::string_view section,
                                    std::string_view key) {
    bool inSection = false;
    for (const Line& line : Lines(text)) {
        const std::string_view content = Content(text, line);
        if (const auto name = SectionName(content)) {
            inSection = SameTextTrimmed(*name, section);
            continue;
        }
        if (!inSection || !IsKeyLine(content, key)) continue;
        std::string value = Trim(content.substr(content.find('=') + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
    const std::vector<Line> lines = Lines(text);
    const std::string newLine = std::string(key) + "=" + std::string(value);
    std::string result;
    size_t copied = 0;
    bool replaced = false;
    bool inSection = false;
    bool inFirst = false;           // in the first section of that name
    std::optional<size_t> lastLine; // its last non-blank line (its header when none)
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = Content(text, lines[i]);
        if (const auto name = SectionName(content)) {
            inSection = SameTextTrimmed(*name, section);
            inFirst = inSection && !lastLine;
            if (inFirst) lastLine = i;
            continue;
        }
        if (!inSection) continue;
        if (inFirst && !Trim(content).empty()) lastLine = i;
        if (!IsKeyLine(content, key)) continue;
        // The line's bytes give way to the new line; its line end stays.
        const auto from = static_cast<size_t>(content.data() - text.data());
        result.append(text.substr(copied, from - copied));
        result += newLine;
        copied = lines[i].start + lines[i].size;
        replaced = true;
    }
    if (replaced) return result.append(text.substr(copied));

    const std::string end(LineEndOf(text, lines));
    std::string changed(text);
    if (!lastLine) {
        if (!changed.empty() && changed.back() != '\n') changed += end;
        return changed + "[" + std::string(section) + "]" + end + newLine + end;
    }
    const Line& after = lines[*lastLine];
    const size_t at = after.start + after.size + after.endSize;
    // At the end of a file without a final line end, the new line goes without one too.
    changed.insert(at, after.endSize == 0 ? end + newLine : newLine + end);
    return changed;
}

namespace {

bool IsIniBlank(char c) {
    return c == ' ' || c == '\t';
}

// As the value reads back through the profile functions.
std::string QuotedIfNeeded(const std::string& value) {
    if (value.empty()) return value;
    const bool trimmed = IsIniBlank(value.front()) || IsIniBlank(value.back());
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return trimmed || quoted ? "\"" + value + "\"" : value;
}

} // namespace

std::string ComposeIniText(const std::vector<IniEntry>& entries) {
    std::vector<std::string> sections;
    for (const IniEntry& entry : entries) {
        bool known = false;
        for (const std::string& section : sections)
            known = known || SameTextTrimmed(section, entry.section);
        if (!known) sections.push_back(entry.section);
    }
    std::string text;
    for (const std::string& section : sections) {
        if (!text.empty()) text += "\r\n";
        text += "[" + section + "]\r\n";
        for (const IniEntry& entry : entries)
            if (SameTextTrimmed(entry.section, section))
                text += entry.key + "=" + QuotedIfNeeded(entry.value) + "\r\n";
    }
    return text;
}

std::string IniValueFault(std::string_view value) {
    if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) return {};
    return "a line end or a zero byte cannot be part of an INI value";
}

std::string* FindIniEntry(std::vector<IniEntry>& entries, std::string_view section,
                          std::string_view key) {
    for (IniEntry& entry : entries)
        if (SameTextTrimmed(entry.section, section) && SameTextTrimmed(entry.key, key))
            return &entry.value;
    return nullptr;
}
