// ListValue against a plain transcription of its rule, on arbitrary lists and names.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/Lists.h"

namespace {

const std::string kNotFound = "<not found>";
const std::string kEmpty = "<empty>";

// Every `a` directly followed by `b` loses the `b`, one pair at a time, left to right.
std::string DropAfter(std::string_view text, char a, char b) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == a && i + 1 < text.size() && text[i + 1] == b) ++i;
    }
    return result;
}

// Every blank directly followed by "=" is dropped (one blank per "=").
std::string DropBlankBeforeEquals(std::string_view text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == '=') continue;
        result += text[i];
    }
    return result;
}

std::string Reference(std::string_view list, std::string_view name) {
    if (list.size() <= 2 || list.front() != list.back()) return kNotFound;
    const char s = list[0];
    std::string key = std::string(1, s) + std::string(name);
    if (name.empty() || name.back() != '=') key += '=';
    const std::string work = DropBlankBeforeEquals(DropAfter(list, s, ' '));
    const std::string upperWork = Upper(work);
    const size_t at = upperWork.find(Upper(key));
    if (at == std::string::npos) return kNotFound;
    const size_t start = at + key.size();
    const size_t end = work.find(s, start);
    const std::string value = work.substr(start, end == std::string::npos ? end : end - start);
    return value.empty() ? kEmpty : value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string name = input.ConsumeRandomLengthString(16);
    const std::string list = input.ConsumeRemainingBytesAsString();
    const std::string value = ListValue(list, name, kNotFound, kEmpty);
    FUZZ_CHECK(value == Reference(list, name));
    FUZZ_CHECK(!value.empty());
    if (value != kNotFound && value != kEmpty) FUZZ_CHECK(value.find(list[0]) == std::string::npos);
    // Names are matched ignoring the case of ASCII letters.
    FUZZ_CHECK(ListValue(list, Upper(name), kNotFound, kEmpty) == value);
    return 0;
}
