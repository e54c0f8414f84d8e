/*
 * Converts between bytes and hex text, two digits a byte, high half first. LowerHex writes the
 * strict form that IsLowerHex tests for, while ParseHexBytes also takes capitals and white space
 * around the digits.
 */
#include "support/HexBytes.h"

namespace {

alignas(1) constexpr char kLowerDigits[] = "0123456789abcdef";

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsOuterSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string LowerHex(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Unsigned, so that a byte from 0x80 up does not become a negative index; 0xAF gives 'a', then
    // 'f'.
    for (unsigned char b : bytes) {
        hex += kLowerDigits[b >> 4];
        hex += kLowerDigits[b & 15];
    }
    return hex;
}

bool IsLowerHex(std::string_view text, size_t byteCount) {
    if (text.size() != 2 * byteCount) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// `bytes` is emptied first and filled only after the last digit has passed, so a failure leaves it
// empty. `text` must not view into `bytes`.
bool ParseHexBytes(std::string_view text, size_t byteCount, std::string& bytes) {
    bytes.clear();
    while (!text.empty() && IsOuterSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsOuterSpace(text.back()))
        text.remove_suffix(1);
    // Halving the length avoids an overflow of 2 * byteCount; the remainder test rejects 5 digits
    // for 2 bytes.
    if (text.size() / 2 != byteCount || text.size() % 2 != 0) return false;
    std::string parsed(byteCount, '\0');
    for (size_t i = 0; i < byteCount; ++i) {
        const int high = DigitValue(text[2 * i]);
        const int low = DigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        parsed[i] = static_cast<char>(high << 4 | low);
    }
    bytes.swap(parsed);
    return true;
}
