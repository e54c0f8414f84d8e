// Any text parses without fault; what parses is exactly the digits it holds.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/HexBytes.h"

namespace {

std::string Lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return result;
}

bool IsOuterSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the count (the key's 64 and the signature's 64 among them).
    const size_t count = data[0] % 80;
    const std::string_view text = AsText(data + 1, size - 1);
    std::string bytes = "stale";
    if (!ParseHexBytes(text, count, bytes)) {
        FUZZ_CHECK(bytes.empty());
        return 0;
    }
    FUZZ_CHECK(bytes.size() == count);
    // The digits, in lower case, are the text without its outer blanks.
    std::string_view digits = text;
    while (!digits.empty() && IsOuterSpace(digits.front()))
        digits.remove_prefix(1);
    while (!digits.empty() && IsOuterSpace(digits.back()))
        digits.remove_suffix(1);
    FUZZ_CHECK(LowerHex(bytes) == Lower(digits));
    return 0;
}
