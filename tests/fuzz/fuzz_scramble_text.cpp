// The text scramble on arbitrary texts and keys: whatever is scrambled restores, a
// text in the wrong state is left alone, and nothing reads past its input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/Scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto key = input.ConsumeIntegral<unsigned char>();
    const bool withMarker = input.ConsumeBool();
    std::string text = input.ConsumeRemainingBytesAsString();
    if (withMarker) text.insert(0, kScrambleMarker);
    const bool marked = text.compare(0, kScrambleMarker.size(), kScrambleMarker) == 0;

    const std::string scrambled = ScrambleText(text, true);
    const std::string restored = ScrambleText(text, false);
    if (marked) {
        FUZZ_CHECK(scrambled == text);
        const size_t bodySize =
            text.size() > kScrambleMarker.size() + 1 ? text.size() - kScrambleMarker.size() - 1 : 0;
        FUZZ_CHECK(restored.size() == bodySize);
        // Restoring is the inverse of scrambling with the key that the text carries.
        if (text.size() > kScrambleMarker.size())
            FUZZ_CHECK(ScrambleWithKey(restored, static_cast<unsigned char>(
                                                     text[kScrambleMarker.size()])) == text);
    } else {
        FUZZ_CHECK(restored == text);
        FUZZ_CHECK(scrambled.size() == kScrambleMarker.size() + 1 + text.size());
        FUZZ_CHECK(scrambled.compare(0, kScrambleMarker.size(), kScrambleMarker) == 0);
        const auto chosen = static_cast<unsigned char>(scrambled[kScrambleMarker.size()]);
        FUZZ_CHECK(chosen >= kScrambleKeyLow && chosen <= kScrambleKeyHigh);
        FUZZ_CHECK(ScrambleText(scrambled, false) == text);
        FUZZ_CHECK(ScrambleText(scrambled, true) == scrambled);
    }
    // Any key byte at all restores what it scrambled.
    FUZZ_CHECK(ScrambleText(ScrambleWithKey(text, key), false) == text);
    return 0;
}
