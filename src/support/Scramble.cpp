#include "support/Scramble.h"

#include <cstdint>

#include "support/Numbers.h"

namespace {

// Byte p (counted from 1) is exclusive-or'ed with the low eight bits of p + K for odd
// p and p - K for even p. The step is its own inverse.
std::string ApplyKey(std::string_view body, unsigned char key) {
    std::string result(body);
    for (size_t index = 0; index < result.size(); ++index) {
        const uint32_t position = static_cast<uint32_t>(index + 1);
        const uint32_t mask = index % 2 == 0 ? position + key : position - key;
        result[index] = static_cast<char>(static_cast<unsigned char>(result[index]) ^
                                          static_cast<unsigned char>(mask & 0xFF));
    }
    return result;
}

bool HasMarker(std::string_view text) {
    return text.substr(0, kScrambleMarker.size()) == kScrambleMarker;
}

} // namespace

std::string ScrambleWithKey(std::string_view plain, unsigned char key) {
    std::string result(kScrambleMarker);
    result += static_cast<char>(key);
    result += ApplyKey(plain, key);
    return result;
}

std::string ScrambleText(std::string_view text, bool scramble) {
    if (scramble) {
        if (HasMarker(text)) return std::string(text);
        const auto key = ParseInt64(RandomText(kScrambleKeyLow, kScrambleKeyHigh));
        return ScrambleWithKey(text, static_cast<unsigned char>(key.value_or(kScrambleKeyLow)));
    }
    if (!HasMarker(text)) return std::string(text);
    text.remove_prefix(kScrambleMarker.size());
    // The marker alone carries no key and an empty body.
    if (text.empty()) return {};
    const auto key = static_cast<unsigned char>(text.front());
    return ApplyKey(text.substr(1), key);
}
