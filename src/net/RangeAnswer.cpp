/*
 * Builds the Range header of a resumed download and judges the server's reply to it.
 * DownloadAnswerOf sorts the reply by status and passes anything but a 200 to ContinuesPartial,
 * which relies on ParseContentRange for a 206. The parser's small readers move one shared index
 * through the text. Nothing is kept between calls, so the caller must pass the same position and
 * size that the request was based on.
 */
#include "net/RangeAnswer.h"

#include <cstdint>

#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

constexpr int kOk = 200;
constexpr int kPartialContent = 206;
constexpr int kRangeNotSatisfiable = 416;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the decimal number at `at` and moves past it; nothing when there is no digit
// there or the number does not fit in int64_t.
std::optional<int64_t> ReadNumber(std::string_view text, size_t& at) {
    const size_t start = at;
    int64_t value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        const int digit = text[at] - '0';
        // Tested before multiplying, because signed overflow is undefined. INT64_MAX ends in 7:
        // with value at INT64_MAX / 10, a digit 7 still passes, while 8 lowers the limit by one
        // and is refused.
        if (value > (INT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (at == start) return std::nullopt;
    return value;
}

bool ReadChar(std::string_view text, size_t& at, char wanted) {
    if (at >= text.size() || text[at] != wanted) return false;
    ++at;
    return true;
}

} // namespace

std::string RangeRequestHeader(int64_t position) {
    if (position <= 0) return {};
    return Concat(std::string_view("Range: bytes="), DecimalText(position), "-\r\n");
}

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    size_t begin = 0;
    size_t end = value.size();
    while (begin < end && IsBlank(value[begin]))
        ++begin;
    while (end > begin && IsBlank(value[end - 1]))
        --end;
    const std::string_view text = value.substr(begin, end - begin);

    constexpr std::string_view kUnit = "bytes";
    if (!StartsWith(kUnit, text, true)) return std::nullopt;
    size_t at = kUnit.size();
    if (at >= text.size() || !IsBlank(text[at])) return std::nullopt;
    while (at < text.size() && IsBlank(text[at]))
        ++at;

    const std::optional<int64_t> first = ReadNumber(text, at);
    if (!first || !ReadChar(text, at, '-')) return std::nullopt;
    const std::optional<int64_t> last = ReadNumber(text, at);
    if (!last || !ReadChar(text, at, '/')) return std::nullopt;
    const std::optional<int64_t> complete = ReadNumber(text, at);
    // Text left after the last number, as in "bytes 0-1/2x", refuses the whole value.
    if (!complete || at != text.size()) return std::nullopt;
    if (*first > *last || *last >= *complete) return std::nullopt;
    return ContentRange{*first, *last, *complete};
}

bool ContinuesPartial(int status, std::string_view contentRange, int64_t position, int64_t size) {
    if (status != kPartialContent || size <= 0) return false;
    const std::optional<ContentRange> range = ParseContentRange(contentRange);
    // A 500-byte resource continued at 200 needs exactly "bytes 200-499/500".
    return range && range->first == position && range->last == size - 1 && range->complete == size;
}

DownloadAnswer DownloadAnswerOf(int status, std::string_view contentRange, int64_t position,
                                int64_t size) {
    // A 200 is Fresh even when a range was asked for, since its body starts at byte 0.
    if (status == kOk) return DownloadAnswer::Fresh;
    if (ContinuesPartial(status, contentRange, position, size)) return DownloadAnswer::Continue;
    // Only a request that asked for a range can be asked again without one; a fresh
    // request that got a range back would get it again.
    if (position > 0 && (status == kPartialContent || status == kRangeNotSatisfiable))
        return DownloadAnswer::Restart;
    // A 206 for position 0 also ends here, unless it covers the whole resource.
    return DownloadAnswer::Refuse;
}
