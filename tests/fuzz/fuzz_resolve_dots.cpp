// ResolveDots and FullPathOf against a fixed set of absolute current folders, with no
// lead bytes or a Shift-JIS-like table. A text without dot steps is untouched; a full
// path resolves to itself, and so does a result of the same form as its text (a list
// stays a list, a path a path); a list keeps its fields, and those without dot steps
// keep their text; nothing grows by more than the current folder per path.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "../unit/support/DoubleByteCodePage.h"
#include "FuzzCheck.h"
#include "paths/ResolveDots.h"
#include "support/CodePage.h"
#include "support/Lists.h"

namespace {

constexpr std::string_view kCurrentFolders[] = {
    "C:\\Work\\Dir", "C:\\", "c:\\work\\..\\dir\\.\\", "\\\\srv\\share\\d", "\\\\?\\D:\\x",
};

bool IsList(std::string_view text) {
    return !text.empty() && (text[0] == ',' || text[0] == '|') && ListCount(text) > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Paths and lists of paths: a kilobyte holds every form. Longer inputs only slow the
    // search (a list's fields are resolved, and checked here, one pass over it each).
    if (size > 1024) return -1;
    FuzzedDataProvider input(data, size);
    const std::string_view current =
        kCurrentFolders[input.ConsumeIntegralInRange<size_t>(0, std::size(kCurrentFolders) - 1)];
    const bool dbcs = input.ConsumeBool();
    if (dbcs) SetLeadBytes(ShiftJisLike());
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string full = FullPathOf(text, current);
    FUZZ_CHECK(full.size() <= text.size() + current.size() + 4);
    FUZZ_CHECK(FullPathOf(full, current) == full);
    // No "." or ".." step is left after a drive root (a network root may be named so).
    if (!dbcs && full.size() >= 3 && full[1] == ':' && full[2] == '\\') {
        std::string steps = full.substr(2);
        if (steps.back() != '\\') steps += '\\';
        FUZZ_CHECK(steps.find("\\.\\") == std::string::npos);
        FUZZ_CHECK(steps.find("\\..\\") == std::string::npos);
        FUZZ_CHECK(steps.find("\\\\") == std::string::npos);
    }

    const std::string resolved = ResolveDots(text, current);
    if (!HasDotSteps(text)) {
        FUZZ_CHECK(resolved == text);
    } else if (IsList(text)) {
        const int count = ListCount(text);
        FUZZ_CHECK(ListCount(resolved) == count);
        FUZZ_CHECK(resolved.size() <= text.size() + count * (current.size() + 4));
        for (int i = 0; i < count; ++i) {
            const std::string field = ListItem(text, i);
            if (!HasDotSteps(field)) FUZZ_CHECK(ListItem(resolved, i) == field);
        }
    } else {
        FUZZ_CHECK(resolved == full);
    }
    if (IsList(text) == IsList(resolved)) FUZZ_CHECK(ResolveDots(resolved, current) == resolved);
    ClearLeadBytes();
    return 0;
}
