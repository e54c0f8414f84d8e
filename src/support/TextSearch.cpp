/*
 * Finds, trims and compares byte strings without consulting the locale. The forward searches all
 * go through Find, which works with 0-based indexes, and ToPosition turns its result, like that of
 * LastPos, into the 1-based position that callers get. Whole-text, prefix and suffix comparisons
 * share EqualText, which folds case only on request.
 */
#include "support/TextSearch.h"

#include <algorithm>

namespace {

bool SameChar(char a, char b, bool ignoreCase) {
    return ignoreCase ? UpperAscii(a) == UpperAscii(b) : a == b;
}

bool EqualText(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameChar(a[i], b[i], ignoreCase)) return false;
    return true;
}

// 0-based index of the first occurrence of `sub` at or after `start`, or npos.
size_t Find(std::string_view sub, std::string_view text, size_t start, bool ignoreCase) {
    // The subtraction comes after the test of start, so the unsigned difference cannot wrap.
    if (sub.empty() || start > text.size() || text.size() - start < sub.size())
        return std::string_view::npos;
    if (!ignoreCase) return text.find(sub, start);
    auto hit =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), sub.begin(),
                    sub.end(), [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
    return hit == text.end() ? std::string_view::npos : static_cast<size_t>(hit - text.begin());
}

// Index 0 becomes position 1, which leaves 0 free to mean not found.
int ToPosition(size_t index) {
    return index == std::string_view::npos ? 0 : static_cast<int>(index) + 1;
}

int PosFromImpl(std::string_view sub, std::string_view text, int from, bool ignoreCase) {
    // A start before the first character searches the whole text.
    const size_t start = from < 1 ? 0 : static_cast<size_t>(from) - 1;
    // For "abc", from 4 gives start 3, which is already past the last character.
    if (start >= text.size()) return 0;
    return ToPosition(Find(sub, text, start, ignoreCase));
}

} // namespace

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = UpperAscii(c);
    return result;
}

std::string Trim(std::string_view text) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would be
    // trimmed as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

int PosText(std::string_view sub, std::string_view text) {
    return ToPosition(Find(sub, text, 0, true));
}

int PosFrom(std::string_view sub, std::string_view text, int from) {
    return PosFromImpl(sub, text, from, false);
}

int PosTextFrom(std::string_view sub, std::string_view text, int from) {
    return PosFromImpl(sub, text, from, true);
}

int LastPos(std::string_view sub, std::string_view text) {
    // rfind would find an empty text at the very end and yield length + 1 instead of 0.
    if (sub.empty()) return 0;
    return ToPosition(text.rfind(sub));
}

bool StartsWith(std::string_view prefix, std::string_view text, bool ignoreCase) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    return EqualText(prefix, text.substr(0, prefix.size()), ignoreCase);
}

bool EndsWith(std::string_view suffix, std::string_view text, bool ignoreCase) {
    // A suffix longer than the text is compared with the whole text and fails on the lengths. An
    // empty suffix matches, unlike an empty prefix in StartsWith.
    const size_t take = std::min(suffix.size(), text.size());
    return EqualText(suffix, text.substr(text.size() - take), ignoreCase);
}

bool SameTextTrimmed(std::string_view a, std::string_view b) {
    return EqualText(Trim(a), Trim(b), true);
}
