// The Content-Range reader against a reference that splits the text at its
// separators and reads the numbers with std::from_chars; and the decision on a range
// answer against its definition.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "net/RangeAnswer.h"
#include "support/Numbers.h"

namespace {

// The input supplies a status, a position, a size and some switches, and its remaining bytes
// become the header text. ParseContentRange and Reference must agree on that text, and an accepted
// range must survive being written out and read again. The range then yields the expected results
// of ContinuesPartial and DownloadAnswerOf, while the request header is checked from the position
// alone. Reordering the draws would give saved inputs another meaning.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The digit test comes first because from_chars would accept a minus sign. A number beyond
// int64_t, such as 9223372036854775808, fails in from_chars.
std::optional<int64_t> Number(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<ContentRange> Reference(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // The size test also makes text[5] valid. Only five characters are removed below, as the
    // blanks after the word go in the loop.
    if (text.size() < 6 || Upper(text.substr(0, 5)) != "BYTES" || !IsBlank(text[5]))
        return std::nullopt;
    text.remove_prefix(5);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    // In "0-499/1234" the dash is at 1 and the slash at 5, so the middle number is the three
    // characters from 2. A second dash or an inner blank ends up in a number and is refused there.
    const size_t dash = text.find('-');
    const size_t slash = text.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return std::nullopt;
    const auto first = Number(text.substr(0, dash));
    const auto last = Number(text.substr(dash + 1, slash - dash - 1));
    const auto complete = Number(text.substr(slash + 1));
    if (!first || !last || !complete || *first > *last || *last >= *complete) return std::nullopt;
    return ContentRange{*first, *last, *complete};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Mostly the statuses that matter, so that every answer comes up.
    constexpr int kStatuses[] = {200, 206, 416, 404};
    const auto pick = input.ConsumeIntegral<uint8_t>();
    // Values below 240 give each listed status 60 of the 256 cases; the other 16 take any int.
    const int status = pick < 240 ? kStatuses[pick % 4] : input.ConsumeIntegral<int>();
    const bool nearTheRange = input.ConsumeBool();
    const auto nudge = input.ConsumeIntegralInRange<int>(-1, 1);
    int64_t position = input.ConsumeIntegral<int64_t>();
    int64_t fullSize = input.ConsumeIntegral<int64_t>();
    std::string text = input.ConsumeBool() ? "bytes " : "";
    text += input.ConsumeRemainingBytesAsString();

    const std::optional<ContentRange> range = ParseContentRange(text);
    if (nearTheRange && range) {
        // The request and size that this answer fits, or misses by one.
        position = range->first + (nudge > 0 ? 1 : 0);
        // A nudge of 1 moves the position, -1 shrinks the size, and 0 keeps both. Neither sum can
        // overflow, since first is below complete and complete is above 0.
        fullSize = range->complete + (nudge < 0 ? -1 : 0);
    }
    const std::optional<ContentRange> expected = Reference(text);
    FUZZ_CHECK(range.has_value() == expected.has_value());
    if (range) {
        FUZZ_CHECK(range->first == expected->first && range->last == expected->last &&
                   range->complete == expected->complete);
        FUZZ_CHECK(0 <= range->first && range->first <= range->last &&
                   range->last < range->complete);
        // The canonical text of what was read is read back the same.
        const std::string canonical = "bytes " + DecimalText(range->first) + "-" +
                                      DecimalText(range->last) + "/" + DecimalText(range->complete);
        const std::optional<ContentRange> again = ParseContentRange(canonical);
        FUZZ_CHECK(again && again->first == range->first && again->last == range->last &&
                   again->complete == range->complete);
        // A range continues its own file only if it reaches the last byte: 0-499/500 does,
        // 0-499/1234 does not.
        FUZZ_CHECK(ContinuesPartial(206, canonical, range->first, range->complete) ==
                   (range->last == range->complete - 1));
    }

    // Testing fullSize > 0 first keeps fullSize - 1 from overflowing at the smallest int64_t.
    const bool continues = status == 206 && range && fullSize > 0 && range->first == position &&
                           range->last == fullSize - 1 && range->complete == fullSize;
    FUZZ_CHECK(ContinuesPartial(status, text, position, fullSize) == continues);
    const DownloadAnswer answer = DownloadAnswerOf(status, text, position, fullSize);
    // Status 200 means a fresh download whatever the range text says; a 206 that does not fit, or
    // a 416, restarts only when the position is above 0.
    if (status == 200)
        FUZZ_CHECK(answer == DownloadAnswer::Fresh);
    else if (continues)
        FUZZ_CHECK(answer == DownloadAnswer::Continue);
    else if (position > 0 && (status == 206 || status == 416))
        FUZZ_CHECK(answer == DownloadAnswer::Restart);
    else
        FUZZ_CHECK(answer == DownloadAnswer::Refuse);

    const std::string header = RangeRequestHeader(position);
    // A position of 500 asks for "bytes=500-", open to the end; zero or a negative position sends
    // no header.
    FUZZ_CHECK(position > 0 ? header == "Range: bytes=" + std::to_string(position) + "-\r\n"
                            : header.empty());
    return 0;
}
