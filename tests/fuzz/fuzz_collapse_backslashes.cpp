// CollapseBackslashes and the trailing-backslash rules, with no lead bytes, a
// Shift-JIS-like table, or a table made from the input. Only whole backslash
// characters are ever removed, so double-byte characters stay intact; without lead
// bytes and on a text that is no framed list, the result is the one of the plain
// right-to-left deletion the rule describes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../unit/support/DoubleByteCodePage.h"
#include "FuzzCheck.h"
#include "support/CodePage.h"
#include "support/PathText.h"

namespace {

std::vector<std::string> Characters(std::string_view text, const LeadByteTable& lead) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < text.size();) {
        const size_t length = lead[static_cast<unsigned char>(text[i])] ? 2 : 1;
        characters.emplace_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// True when `after` is `before` with some single-byte backslash characters removed.
bool OnlyBackslashesRemoved(std::string_view before, std::string_view after,
                            const LeadByteTable& lead) {
    const std::vector<std::string> a = Characters(before, lead);
    const std::vector<std::string> b = Characters(after, lead);
    size_t j = 0;
    for (const std::string& character : a) {
        if (j < b.size() && b[j] == character)
            ++j;
        else if (character != "\\")
            return false;
    }
    return j == b.size();
}

// The rule as written, for texts with no lead bytes whose first and last characters
// differ: R is the text without its first character; from the third-to-last position
// of R down to its second, one of two adjacent backslashes goes; then a leading pair
// of R loses one.
std::string RightToLeft(std::string_view path) {
    if (path.size() <= 2) return std::string(path);
    std::string r(path.substr(1));
    for (size_t i = r.size() - 2; i >= 2; --i) // 1-based i, as R[i] is r[i - 1]
        if (r[i - 1] == '\\' && r[i] == '\\') r.erase(i - 1, 1);
    if (r.size() >= 2 && r[0] == '\\' && r[1] == '\\') r.erase(0, 1);
    return path[0] + r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    LeadByteTable lead{};
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        break;
    case 1:
        lead = ShiftJisLike();
        break;
    default:
        for (size_t b = 0; b < lead.size(); b += 8) {
            const uint8_t bits = input.ConsumeIntegral<uint8_t>();
            for (size_t k = 0; k < 8; ++k)
                lead[b + k] = (bits >> k) & 1;
        }
    }
    SetLeadBytes(lead);
    const bool anyLead = lead != LeadByteTable{};
    const std::string path = input.ConsumeRemainingBytesAsString();

    const std::string collapsed = CollapseBackslashes(path, false);
    FUZZ_CHECK(OnlyBackslashesRemoved(path, collapsed, lead));
    if (path.size() > 2) FUZZ_CHECK(!collapsed.empty() && collapsed[0] == path[0]);
    if (!anyLead && !path.empty() && path.front() != path.back())
        FUZZ_CHECK(collapsed == RightToLeft(path));
    FUZZ_CHECK(CollapseBackslashes(path, true) == StripTrailingBackslash(collapsed));

    const std::string stripped = StripTrailingBackslash(path);
    FUZZ_CHECK(stripped == path || (stripped + "\\" == path));
    FUZZ_CHECK(OnlyBackslashesRemoved(path, stripped, lead));
    const std::string without = SetTrailingBackslash(path, false);
    FUZZ_CHECK(without == path || (without + "\\" == path && path.size() >= 3));
    FUZZ_CHECK(OnlyBackslashesRemoved(path, without, lead));
    FUZZ_CHECK(SetTrailingBackslash(path, true) == without + "\\");
    ClearLeadBytes();
    return 0;
}
