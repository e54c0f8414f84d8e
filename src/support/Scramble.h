// The light scramble of stored texts (an inform file may be kept this way): the
// marker, one key character, then the body, each byte exclusive-or'ed with a value
// that follows its position. It hides text from a casual look; it is no protection.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kScrambleMarker = "Scrambled=01";
// The key character is drawn from the printable range.
inline constexpr unsigned char kScrambleKeyLow = 33;
inline constexpr unsigned char kScrambleKeyHigh = 122;

// With `scramble`, a text that does not begin with the marker comes back scrambled
// with a random key; without it, a text that begins with the marker comes back
// restored. Any other text comes back unchanged, so applying either direction twice
// does no harm. The marker alone (no key character, so no body) restores to an
// empty text.
std::string ScrambleText(std::string_view text, bool scramble);

// The marker, `key` and `plain` scrambled with it; `ScrambleText` picks the key.
std::string ScrambleWithKey(std::string_view plain, unsigned char key);
