#include "support/TextEdit.h"

#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

// One pass from left to right: each occurrence in the input is replaced once and
// the search resumes after it, so neither the inserted text nor text joined around
// an empty replacement is matched again.
std::string Replace(std::string_view text, std::string_view pattern, std::string_view replacement,
                    bool ignoreCase) {
    if (pattern.empty()) return std::string(text);
    std::string result;
    size_t done = 0;
    for (;;) {
        const int from = static_cast<int>(done) + 1;
        const int hit =
            ignoreCase ? PosTextFrom(pattern, text, from) : PosFrom(pattern, text, from);
        if (hit == 0) break;
        const size_t at = static_cast<size_t>(hit) - 1;
        result.append(text.substr(done, at - done));
        result.append(replacement);
        done = at + pattern.size();
    }
    result.append(text.substr(done));
    return result;
}

} // namespace

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
    return Replace(text, pattern, replacement, false);
}

std::string ReplaceAllText(std::string_view text, std::string_view pattern,
                           std::string_view replacement) {
    return Replace(text, pattern, replacement, true);
}

std::string ReplaceChar(std::string_view text, char from, char to) {
    std::string result(text);
    if (from == to) return result;
    for (char& c : result)
        if (c == from) c = to;
    return result;
}

std::string StripQuotes(std::string_view text, char quote, bool force, bool onlyOne) {
    if (text.size() == 1 && text[0] == quote) return {};
    if (text.size() < 2 || (!force && (text.front() != quote || text.back() != quote)))
        return std::string(text);
    size_t first = 0;
    while (first < text.size() && text[first] == quote) {
        ++first;
        if (onlyOne) break;
    }
    size_t last = text.size();
    while (last > first && text[last - 1] == quote) {
        --last;
        if (onlyOne) break;
    }
    return std::string(text.substr(first, last - first));
}

std::string Unquote(std::string_view text, bool force) {
    return StripQuotes(Trim(text), '"', force, false);
}

std::string ReverseText(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}

std::string ExpandEscapes(std::string_view text) {
    std::string result = ReplaceAll(text, "\\\\n", "\r\n");
    result = ReplaceAll(result, "\\\\t", "\t");
    result = ReplaceAllText(result, "<P>", "\r\n");
    return ReplaceAllText(result, "<T>", "\t");
}

std::string PadLeft(std::string_view text, int width, char fill) {
    std::string result;
    if (width > 0 && static_cast<size_t>(width) > text.size())
        result.assign(static_cast<size_t>(width) - text.size(), fill);
    result.append(text);
    return result;
}

std::string ZeroPad(int64_t number, int width) {
    // A minus sign goes before the zeros, not between them and the digits. The
    // magnitude as unsigned, so that the lowest value has one too.
    if (number < 0)
        return "-" + PadLeft(DecimalText(0 - static_cast<uint64_t>(number)), width - 1, '0');
    return PadLeft(DecimalText(number), width, '0');
}
