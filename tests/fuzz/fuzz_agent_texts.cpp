// The texts an agent takes from outside: the transient options of its command line and
// the version list of a downloaded INFO file.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzCheck.h"
#include "agent/TransientOptions.h"
#include "agent/UpdateDecision.h"
#include "support/Numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int32_t version = input.ConsumeIntegral<int32_t>();
    const std::string text = input.ConsumeRemainingBytesAsString();

    TransientOptions options;
    ParseTransientOptions(options, text);
    const std::string written = TransientOptionsText(options);
    // Whatever came in, what goes out is eight numbers that read back unchanged.
    TransientOptions again;
    ParseTransientOptions(again, written);
    FUZZ_CHECK(again.values == options.values);
    FUZZ_CHECK(TransientOptionsText(again) == written);
    FUZZ_CHECK(written.size() >= 17 && written.size() <= 33);

    // The version list: exactly the comma-separated field that is the version's text.
    const std::string number = DecimalText(version);
    bool listed = text.empty();
    size_t start = 0;
    while (!listed && start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        listed = text.compare(start, end - start, number) == 0;
        start = end + 1;
    }
    FUZZ_CHECK(VersionIsValid(text, version) == listed);
    return 0;
}
