// Numbers and truth values.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// Decimal text of `magnitude`, after a minus sign when `negative`.
std::string DecimalText(uint64_t magnitude, bool negative);
// Decimal text of an integer as std::to_string writes it: no blanks, no leading zeros,
// a minus sign when negative. One formatter for every integer type, in place of the
// library's own copy for each.
template <std::integral T>
requires(!std::same_as<T, bool>) std::string DecimalText(T value) {
    if constexpr (std::is_signed_v<T>) {
        const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(value));
        return DecimalText(value < 0 ? 0 - bits : bits, value < 0);
    } else {
        return DecimalText(static_cast<uint64_t>(value), false);
    }
}

int64_t Min64(int64_t a, int64_t b);
int64_t Max64(int64_t a, int64_t b);
// Low when value is below low; then high when the result is above high.
int64_t Clamp64(int64_t value, int64_t low, int64_t high);
// Decimal text of a random integer in [low, high]; reseeded from the clock on every
// call. The width high - low + 1 must fit in 32 bits. `low` when high <= low.
std::string RandomText(int64_t low, int64_t high);

// Unsigned 64-bit value of `text` (upper-cased, trimmed) read in `base` (2..16)
// over the digit alphabet 0-9A-F; arithmetic wraps; no sign; empty gives 0. A text
// holding any character that is not a digit of `base`, or a base outside 2..16,
// gives 0.
uint64_t TextToInt(std::string_view text, int base);
// Trimmed, a leading "0x" or "0X" removed, then base 16.
uint64_t HexToInt(std::string_view text);
// Signed decimal 64-bit integer, or nothing when the text is not one.
std::optional<int64_t> ParseInt64(std::string_view text);

// `value` with exactly `decimals` (0..9) digits after a point, halves rounded away from
// zero, "-" before a value that does not round to 0; |value| is held below 9e18 / 10^decimals.
// Fixed-point by hand: the formatted-output routines would bring their whole
// floating-point machinery into the kernel.
std::string FixedDecimals(double value, int decimals);

// "TRUE" for any non-zero value, "FALSE" for zero.
std::string BoolText(int64_t value);
// Inline arrays: the program then holds one copy of each text, where a literal would be
// copied into every file that uses it.
inline constexpr char kTrueChars[] = "TRUE";
inline constexpr char kFalseChars[] = "FALSE";
inline constexpr std::string_view kTrueText{kTrueChars, sizeof(kTrueChars) - 1};
inline constexpr std::string_view kFalseText{kFalseChars, sizeof(kFalseChars) - 1};
// The same as a C string, for formatted lines.
inline const char* TruthText(bool value) {
    return value ? kTrueText.data() : kFalseText.data();
}
