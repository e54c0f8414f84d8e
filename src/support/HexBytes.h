// Bytes written as hexadecimal digits, as keys, signatures and digests travel in
// settings and small text files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `bytes` as two lower-case hex digits per byte.
std::string LowerHex(std::string_view bytes);

// Whether `text` is exactly 2 * byteCount lower-case hex digits, nothing around them:
// the one form in which a digest is compared as text.
bool IsLowerHex(std::string_view text, size_t byteCount);

// The `byteCount` bytes that `text` spells as exactly 2 * byteCount hex digits (either
// case), with blanks, tabs and line ends allowed before and after them and nowhere
// else. False, with `bytes` empty, for anything else: a digit too many or too few, a
// sign, a "0x", a blank inside. Text from outside is judged by its form alone here, so
// that a damaged value never turns into some other valid one.
bool ParseHexBytes(std::string_view text, size_t byteCount, std::string& bytes);
