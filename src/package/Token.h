// Package tokens: the configuration and web blocks store them scrambled, so that a
// token is not plain text in the setup file and a damaged one never matches.
//
// Stored form: bytes b1..bn written as hexadecimal digit pairs ("0".."9", "A".."F"),
// each character then raised by kTokenShift. b1 XOR bn is a key K; b2..b(n-1) are
// XOR K; b(n-1) is the check byte, the sum modulo 256 of all the other bytes as
// stored; after un-XOR, b2 = a and b3 = c are the numbers of filler bytes before and
// after the token, which starts at byte a + 4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The shift of the stored characters. Part of the format: the kernel and stubpack
// use this one constant. With it the upper-case hexadecimal digits become lower-case
// letters: "0".."9" -> "a".."j", "A".."F" -> "r".."w".
inline constexpr unsigned char kTokenShift = 0x31;

// The plain token, or the decimal text of a random number from 0 to 99998 when the
// stored text is too short or its check byte does not match.
std::string UnscrambleToken(std::string_view stored);

// The builder's side: a stored text that UnscrambleToken turns back into `token`.
// `randomBytes` supplies the key and the filler (any source; stubpack uses the system's
// random generator); it is called with the number of bytes it must fill.
using RandomFill = void (*)(unsigned char* bytes, size_t count);
std::string ScrambleToken(std::string_view token, RandomFill randomBytes);

// The same from given bytes, so that a builder can make the stored text anew from its
// inputs: `fill` holds ScrambleFillSize(token.size()) bytes, which choose the filler's
// lengths and bytes and the key (fewer are taken as zeros).
inline constexpr size_t ScrambleFillSize(size_t tokenSize) {
    return 4 + tokenSize + 7 + 8 + 4;
}
std::string ScrambleTokenWith(std::string_view token, std::string_view fill);
