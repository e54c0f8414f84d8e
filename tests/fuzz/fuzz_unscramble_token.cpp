// Any stored text unscrambles without fault; any token survives a scramble.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "package/Token.h"

namespace {

// Filler drawn from the input itself, so that every run is reproducible.
const uint8_t* g_data;
size_t g_size;
size_t g_next;

void InputRandom(unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        bytes[i] = g_size ? g_data[(g_next++) % g_size] : static_cast<unsigned char>(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = AsText(data, size);
    const std::string plain = UnscrambleToken(text);
    // Two characters give a byte, and five bytes or more are needed for a token.
    FUZZ_CHECK(plain.size() <= size / 2 || plain.size() <= 5);

    g_data = data;
    g_size = size;
    g_next = 0;
    const std::string stored = ScrambleToken(text, InputRandom);
    for (char c : stored)
        FUZZ_CHECK(c >= 'a' && c <= 'z');
    FUZZ_CHECK(UnscrambleToken(stored) == text);
    return 0;
}
