/*
 * Converts tokens to and from their scrambled text. UnscrambleToken undoes the character shift and
 * the hexadecimal digits, verifies the check byte and then removes the key and the filler.
 * ScrambleToken draws random bytes and leaves the layout to ScrambleTokenWith, whose result
 * depends on its arguments alone. Both directions must agree on the positions and on the order of
 * XOR and sum.
 */
#include "package/Token.h"

#include <vector>

#include "support/Numbers.h"

namespace {

alignas(1) constexpr char kHexDigits[] = "0123456789ABCDEF";

} // namespace

std::string UnscrambleToken(std::string_view stored) {
    std::string shifted(stored);
    for (char& c : shifted)
        c = static_cast<char>(static_cast<unsigned char>(c) - kTokenShift);

    std::vector<unsigned char> b;
    b.reserve(shifted.size() / 2);
    // An odd last character has no partner and is dropped.
    for (size_t i = 0; i + 1 < shifted.size(); i += 2)
        b.push_back(static_cast<unsigned char>(HexToInt(std::string_view(shifted).substr(i, 2))));

    const size_t n = b.size();
    // The shortest valid form has 5 bytes: an empty token with a = 0 and c = 1.
    if (n <= 4) return RandomText(0, 99998);
    unsigned char sum = 0;
    for (size_t i = 0; i < n; ++i)
        if (i != n - 2) sum = static_cast<unsigned char>(sum + b[i]);
    if (sum != b[n - 2]) return RandomText(0, 99998);

    const unsigned char key = b[0] ^ b[n - 1];
    for (size_t i = 1; i + 1 < n; ++i)
        b[i] ^= key;
    // 1-based, the token starts at position a + 4 and runs n - a - c - 4 bytes, which
    // always end before the bytes do.
    const size_t a = b[1];
    const size_t c = b[2];
    // Compared as a sum, because the unsigned n - a - c - 4 would wrap round for lengths that do
    // not fit.
    if (n <= a + c + 4) return {};
    // With n = 14, a = 2 and c = 3 the token is the 5 bytes b[5] to b[9].
    const auto first = b.begin() + static_cast<std::ptrdiff_t>(a + 3);
    return std::string(first, first + static_cast<std::ptrdiff_t>(n - a - c - 4));
}

std::string ScrambleToken(std::string_view token, RandomFill randomBytes) {
    std::string fill(ScrambleFillSize(token.size()), '\0');
    randomBytes(reinterpret_cast<unsigned char*>(fill.data()), fill.size());
    return ScrambleTokenWith(token, fill);
}

std::string ScrambleTokenWith(std::string_view token, std::string_view fill) {
    auto fillByte = [&](size_t i) {
        return i < fill.size() ? static_cast<unsigned char>(fill[i])
                               : static_cast<unsigned char>(0);
    };
    // Layout: b1, a, c, a filler bytes, the token, c - 1 filler bytes, check, bn: the
    // check byte is the last of the c bytes after the token.
    const size_t a = fillByte(0) % 8;
    // At least 1, since the check byte is counted in c.
    const size_t c = fillByte(1) % 8 + 1;
    const size_t n = token.size() + a + c + 4;
    std::vector<unsigned char> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = fillByte(4 + i);
    b[0] = fillByte(2);
    b[n - 1] = fillByte(3);
    const unsigned char key = b[0] ^ b[n - 1];
    b[1] = static_cast<unsigned char>(a) ^ key;
    b[2] = static_cast<unsigned char>(c) ^ key;
    for (size_t i = 0; i < token.size(); ++i)
        b[a + 3 + i] = static_cast<unsigned char>(token[i]) ^ key;
    // Summed after the XOR, because the reader checks the bytes as stored; the check byte's own
    // place is left out on both sides.
    unsigned char sum = 0;
    for (size_t i = 0; i < n; ++i)
        if (i != n - 2) sum = static_cast<unsigned char>(sum + b[i]);
    b[n - 2] = sum;

    std::string stored;
    stored.reserve(2 * n);
    for (unsigned char byte : b) {
        stored += static_cast<char>(kHexDigits[byte >> 4] + kTokenShift);
        stored += static_cast<char>(kHexDigits[byte & 15] + kTokenShift);
    }
    return stored;
}
