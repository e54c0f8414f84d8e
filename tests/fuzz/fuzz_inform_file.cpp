// The INFORM file on arbitrary contents, and what the builder composes from arbitrary
// tokens, bodies and fill: parsing never reads past its input, and a composed file
// reads back to its token and body.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "agent/InformFile.h"
#include "support/Scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content = AsText(data, size);
    const InformFile parsed = ParseInformFile(content);
    // The body is a tail of the restored text.
    const std::string restored = ScrambleText(content, false);
    FUZZ_CHECK(parsed.body.size() <= restored.size());
    FUZZ_CHECK(restored.compare(restored.size() - parsed.body.size(), std::string::npos,
                                parsed.body) == 0);

    FuzzedDataProvider input(data, size);
    const bool scrambled = input.ConsumeBool();
    const std::string token = input.ConsumeRandomLengthString(64);
    const std::string fill = input.ConsumeBytesAsString(InformFillSize(token.size()));
    const std::string body = input.ConsumeRemainingBytesAsString();
    const std::string composed = ComposeInformFile(token, body, scrambled, fill);
    const InformFile back = ParseInformFile(composed);
    FUZZ_CHECK(back.token == token);
    FUZZ_CHECK(back.body == body);
    FUZZ_CHECK(scrambled == (composed.compare(0, kScrambleMarker.size(), kScrambleMarker) == 0));
    return 0;
}
