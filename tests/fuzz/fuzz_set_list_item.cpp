// SetListItem: the field set reads back as set, every other field keeps its value, and
// the result is a well-formed list; or, when no separator can frame the content, the
// list is left as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "support/Lists.h"

namespace {

// The complete fields of a list (text after the last separator is none).
std::vector<std::string> Fields(std::string_view list) {
    std::vector<std::string> fields;
    if (list.empty()) return fields;
    size_t start = 1;
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i] != list[0]) continue;
        fields.emplace_back(list.substr(start, i - start));
        start = i + 1;
    }
    return fields;
}

bool ReadsBack(const std::string& list, const std::vector<std::string>& oldFields, int index,
               const std::string& value) {
    if (list.size() < 2 || list.front() != list.back()) return false;
    const std::vector<std::string> fields = Fields(list);
    const size_t expectedCount = std::max(oldFields.size(), static_cast<size_t>(index) + 1);
    if (fields.size() != expectedCount || static_cast<size_t>(ListCount(list)) != expectedCount)
        return false;
    if (ListItem(list, index) != value) return false;
    for (size_t i = 0; i < expectedCount; ++i) {
        const std::string before = i < oldFields.size() ? oldFields[i] : std::string();
        if (i != static_cast<size_t>(index) && fields[i] != before) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int index = input.ConsumeIntegralInRange<int>(-2, 300);
    std::string value = input.ConsumeRandomLengthString(64);
    // Now and then the value holds every usual separator, so the rarer ones are used.
    if (input.ConsumeBool()) value += kSeparatorCandidates;
    const std::string old = input.ConsumeRemainingBytesAsString();

    std::string list = old;
    SetListItem(list, index, value);
    if (index < 0) {
        FUZZ_CHECK(list == old);
        return 0;
    }
    const std::vector<std::string> oldFields = Fields(old.empty() ? "|" : old);
    if (ReadsBack(list, oldFields, index, value)) {
        // The separator occurs nowhere in the content.
        const char separator = list[0];
        FUZZ_CHECK(static_cast<size_t>(std::count(list.begin(), list.end(), separator)) ==
                   Fields(list).size() + 1);
        return 0;
    }
    // Not representable: the content holds every candidate, and the list is unchanged.
    FUZZ_CHECK(list == old);
    std::array<bool, 256> used{};
    for (char c : value)
        used[static_cast<unsigned char>(c)] = true;
    for (size_t i = 0; i < oldFields.size(); ++i) {
        if (i == static_cast<size_t>(index)) continue;
        for (char c : oldFields[i])
            used[static_cast<unsigned char>(c)] = true;
    }
    for (char c : kSeparatorCandidates)
        FUZZ_CHECK(used[static_cast<unsigned char>(c)]);
    for (int c = 0x80; c <= 0xFE; ++c)
        FUZZ_CHECK(used[static_cast<size_t>(c)]);
    return 0;
}
