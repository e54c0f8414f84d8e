#include "support/Lists.h"

#include <vector>

#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

// Used when the content holds every one of the usual candidates: punctuation that
// plays no other part in lists, switches, paths or macros (no blank, quote, "=", "/",
// "\", "%", "<", ">", letter or digit, and no control byte, which trimming would
// eat), then high bytes.
constexpr std::string_view kFallbackSeparators = ";,+-_.:?'`()[]{}";

// A list never grows past this many fields: an absurd index would otherwise ask for
// gigabytes of separators.
constexpr int kMaxGrownFields = 65536;

// Number of complete fields: separators after the first character. For a closed list
// this is `ListCount`; for an unclosed one it still counts what `ListItem` can read.
int CompleteFields(std::string_view list) {
    if (list.empty()) return 0;
    int count = 0;
    for (size_t i = 1; i < list.size(); ++i)
        count += list[i] == list[0];
    return count;
}

// The first candidate that occurs in no field, or -1 when every one does.
int ChooseSeparator(const std::vector<std::string>& fields) {
    bool used[256] = {};
    for (const std::string& field : fields)
        for (char c : field)
            used[static_cast<unsigned char>(c)] = true;
    return FreeListSeparator(used);
}

} // namespace

int FreeListSeparator(const bool (&used)[256]) {
    for (std::string_view candidates : {kSeparatorCandidates, kFallbackSeparators})
        for (char c : candidates)
            if (!used[static_cast<unsigned char>(c)]) return static_cast<unsigned char>(c);
    for (int c = 0x80; c <= 0xFE; ++c)
        if (!used[c]) return c;
    return -1;
}

int ListCount(std::string_view list) {
    if (list.empty() || list.front() != list.back()) return 0;
    return CompleteFields(list);
}

std::string ListItem(std::string_view list, int index, std::string_view defaultValue) {
    if (list.empty() || index < 0) return std::string(defaultValue);
    const char separator = list[0];
    size_t start = 1;
    for (int field = 0;; ++field) {
        const size_t end = list.find(separator, start);
        if (end == std::string_view::npos) return std::string(defaultValue);
        if (field == index) {
            if (end == start) return std::string(defaultValue);
            return std::string(list.substr(start, end - start));
        }
        start = end + 1;
    }
}

void SetListItem(std::string& list, int index, std::string_view value) {
    // A negative index names no field: nothing to set.
    if (index < 0) return;
    const std::string_view old = list.empty() ? std::string_view("|") : std::string_view(list);
    int count = CompleteFields(old);
    if (index >= count) {
        if (index >= kMaxGrownFields) return;
        count = index + 1;
    }
    // One pass over the old list (field by field with `ListItem` would be quadratic).
    std::vector<std::string> fields;
    fields.reserve(static_cast<size_t>(count));
    for (size_t start = 1, end; (end = old.find(old[0], start)) != std::string_view::npos;
         start = end + 1)
        fields.emplace_back(old.substr(start, end - start));
    fields.resize(static_cast<size_t>(count));
    fields[static_cast<size_t>(index)] = value;

    // The fields are joined only once a separator free of their content is known, so
    // that no byte of the content (a zero byte included) is taken for a separator.
    const int separator = ChooseSeparator(fields);
    // Content that holds every usable byte cannot be a list; the old list stays as it
    // was rather than becoming one that no list function can read back.
    if (separator < 0) return;
    std::string rebuilt(1, static_cast<char>(separator));
    for (const std::string& field : fields) {
        rebuilt += field;
        rebuilt += static_cast<char>(separator);
    }
    list = std::move(rebuilt);
}

std::string ListValue(std::string_view list, std::string_view name,
                      std::string_view notFoundDefault, std::string_view emptyDefault) {
    if (list.size() <= 2 || list.front() != list.back()) return std::string(notFoundDefault);
    const std::string separator(1, list[0]);
    std::string key = separator + std::string(name);
    if (name.empty() || name.back() != '=') key += '=';

    // Blanks after a separator and before "=" do not count: "| Name = x|" has the
    // name "Name" and the value " x".
    std::string work = ReplaceAll(list, separator + " ", separator);
    work = ReplaceAll(work, " =", "=");

    const int found = PosText(key, work);
    if (found == 0) return std::string(notFoundDefault);
    const size_t start = static_cast<size_t>(found) - 1 + key.size();
    const size_t end = work.find(separator[0], start);
    std::string value =
        work.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return value.empty() ? std::string(emptyDefault) : value;
}

std::string TextBefore(std::string_view text, std::string_view delimiter,
                       std::string_view defaultValue) {
    const int at = PosFrom(delimiter, text, 1);
    if (at == 0) return std::string(defaultValue);
    return std::string(text.substr(0, static_cast<size_t>(at) - 1));
}

std::string TextAfter(std::string_view text, std::string_view delimiter) {
    const int at = PosFrom(delimiter, text, 1);
    if (at == 0) return std::string(text);
    return std::string(text.substr(static_cast<size_t>(at) - 1 + delimiter.size()));
}
