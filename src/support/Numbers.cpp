#include "support/Numbers.h"

#include <atomic>
#include <ctime>
#include <iterator>

#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";

// splitmix64: a small generator with good mixing, enough for folder-name suffixes.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

std::string DecimalText(uint64_t magnitude, bool negative) {
    char text[21];
    char* start = std::end(text);
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--start = '-';
    return std::string(start, std::end(text));
}

int64_t Min64(int64_t a, int64_t b) {
    return a < b ? a : b;
}

int64_t Max64(int64_t a, int64_t b) {
    return a > b ? a : b;
}

int64_t Clamp64(int64_t value, int64_t low, int64_t high) {
    int64_t result = value < low ? low : value;
    return result > high ? high : result;
}

std::string RandomText(int64_t low, int64_t high) {
    if (high <= low) return ZeroPad(low, 0);
    // The clock seeds every call; a call counter keeps two calls within one clock
    // tick apart.
    static std::atomic<uint64_t> calls{0};
    // The C clock functions rather than <chrono>, whose library part would carry the
    // C++ exception machinery into the kernel.
    const uint64_t now =
        (static_cast<uint64_t>(std::time(nullptr)) << 20) ^ static_cast<uint64_t>(std::clock());
    const uint64_t random = Mix(now ^ Mix(calls.fetch_add(1)));
    // The width in unsigned arithmetic: 0 stands for the whole 64-bit range.
    const uint64_t width = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    const uint64_t offset = width == 0 ? random : random % width;
    return ZeroPad(static_cast<int64_t>(static_cast<uint64_t>(low) + offset), 0);
}

uint64_t TextToInt(std::string_view text, int base) {
    if (base < 2 || base > 16) return 0;
    const std::string digits = UpperCaseAscii(Trim(text));
    uint64_t value = 0;
    uint64_t weight = 1;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const size_t digit = kDigits.find(*it);
        // A character that is no digit of this base makes the text no number at
        // all: 0, as for any other unreadable input, rather than a made-up value.
        if (digit == std::string_view::npos || digit >= static_cast<size_t>(base)) return 0;
        value += digit * weight;
        weight *= static_cast<uint64_t>(base);
    }
    return value;
}

uint64_t HexToInt(std::string_view text) {
    // Trimmed first, so that a blank before the prefix does not hide it.
    const std::string trimmed = Trim(text);
    std::string_view digits = trimmed;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    return TextToInt(digits, 16);
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate the magnitude unsigned; the negative range has one value more.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::string BoolText(int64_t value) {
    return std::string(value != 0 ? kTrueText : kFalseText);
}

std::string FixedDecimals(double value, int decimals) {
    decimals = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double limit = 9e18 / static_cast<double>(scale);
    double magnitude = value < 0 ? -value : value;
    if (!(magnitude < limit)) magnitude = magnitude == magnitude ? limit : 0; // NaN gives 0
    const auto scaled = static_cast<uint64_t>(magnitude * static_cast<double>(scale) + 0.5);
    std::string text = DecimalText(scaled / scale);
    if (value < 0 && scaled != 0) text.insert(0, 1, '-');
    if (decimals > 0) Append(text, ".", ZeroPad(static_cast<int64_t>(scaled % scale), decimals));
    return text;
}
