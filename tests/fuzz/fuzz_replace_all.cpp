// ReplaceAll and ReplaceAllText against the filler-character method: a working copy in
// which every replaced stretch is overwritten by a byte absent from the pattern, so
// that inserted text can never match. For an empty replacement the filler method joins
// the text around a deletion and may match again; there a single left-to-right pass is
// the reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/TextEdit.h"

namespace {

std::string FillerMethod(std::string_view text, std::string_view pattern,
                         std::string_view replacement, bool ignoreCase) {
    std::string result(text);
    if (pattern.empty()) return result;
    const std::string wanted = ignoreCase ? Upper(pattern) : std::string(pattern);
    std::string work = ignoreCase ? Upper(text) : std::string(text);
    int filler = 0;
    while (wanted.find(static_cast<char>(filler)) != std::string::npos)
        ++filler;
    for (size_t at; (at = work.find(wanted)) != std::string::npos;) {
        work.replace(at, wanted.size(), replacement.size(), static_cast<char>(filler));
        result.replace(at, wanted.size(), replacement);
    }
    return result;
}

std::string SinglePass(std::string_view text, std::string_view pattern,
                       std::string_view replacement, bool ignoreCase) {
    if (pattern.empty()) return std::string(text);
    const std::string wanted = ignoreCase ? Upper(pattern) : std::string(pattern);
    const std::string work = ignoreCase ? Upper(text) : std::string(text);
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        if (work.compare(i, wanted.size(), wanted) == 0) {
            result += replacement;
            i += wanted.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool ignoreCase = input.ConsumeBool();
    const std::string pattern = input.ConsumeRandomLengthString(8);
    const std::string replacement = input.ConsumeRandomLengthString(8);
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::string actual = ignoreCase ? ReplaceAllText(text, pattern, replacement)
                                          : ReplaceAll(text, pattern, replacement);
    FUZZ_CHECK(actual == SinglePass(text, pattern, replacement, ignoreCase));
    if (!replacement.empty())
        FUZZ_CHECK(actual == FillerMethod(text, pattern, replacement, ignoreCase));
    return 0;
}
