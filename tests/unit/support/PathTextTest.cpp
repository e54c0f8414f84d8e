#include <gtest/gtest.h>

#include <string>

#include "DoubleByteCodePage.h"
#include "support/CodePage.h"
#include "support/PathText.h"

namespace {

// Lead bytes as in Shift-JIS: 0x81..0x9F and 0xE0..0xFC. Its second bytes include
// 0x5C, the backslash: "\x95\x5C" is one character.
class PathText : public ::testing::Test {
  protected:
    void TearDown() override { ClearLeadBytes(); }
};

TEST_F(PathText, LeadByteTable) {
    EXPECT_FALSE(IsLeadByte(0x95));
    SetLeadBytes(ShiftJisLike());
    EXPECT_TRUE(IsLeadByte(0x95));
    EXPECT_FALSE(IsLeadByte('\\'));
    ClearLeadBytes();
    EXPECT_FALSE(IsLeadByte(0x95));
}

struct BackslashCase {
    std::string path;
    bool dbcs; // with the Shift-JIS-like table
    std::string withoutBackslash;
    std::string withBackslash;
    std::string stripped;
};

TEST_F(PathText, TrailingBackslash) {
    const BackslashCase cases[] = {
        {"C:\\", false, "C:", "C:\\", "C:"},
        {"C:", false, "C:", "C:\\", "C:"},
        {"C:\\Temp\\", false, "C:\\Temp", "C:\\Temp\\", "C:\\Temp"},
        {"C:\\Temp", false, "C:\\Temp", "C:\\Temp\\", "C:\\Temp"},
        {"\\", false, "\\", "\\\\", ""}, // short paths keep their backslash
        {"x\\", false, "x\\", "x\\\\", "x"},
        {"\\\\", false, "\\\\", "\\\\\\", "\\"},
        {"", false, "", "\\", ""},
        {"C:\\a\\\\", false, "C:\\a\\", "C:\\a\\\\", "C:\\a\\"}, // one backslash at a time
        // The second byte of a double-byte character is no backslash.
        {"C:\\\x95\\", true, "C:\\\x95\\", "C:\\\x95\\\\", "C:\\\x95\\"},
        {"C:\\\x95\\\\", true, "C:\\\x95\\", "C:\\\x95\\\\", "C:\\\x95\\"},
        {"\x95\\", true, "\x95\\", "\x95\\\\", "\x95\\"},
        // A second byte with the value of a lead byte: the backslash after it is real.
        {"C:\\\x83\x83\\", true, "C:\\\x83\x83", "C:\\\x83\x83\\", "C:\\\x83\x83"},
        // Without the table the same bytes are single characters.
        {"C:\\\x95\\", false, "C:\\\x95", "C:\\\x95\\", "C:\\\x95"},
    };
    for (const BackslashCase& c : cases) {
        if (c.dbcs)
            SetLeadBytes(ShiftJisLike());
        else
            ClearLeadBytes();
        EXPECT_EQ(SetTrailingBackslash(c.path, false), c.withoutBackslash) << c.path;
        EXPECT_EQ(SetTrailingBackslash(c.path, true), c.withBackslash) << c.path;
        EXPECT_EQ(StripTrailingBackslash(c.path), c.stripped) << c.path;
    }
}

TEST_F(PathText, CollapseBackslashes) {
    struct Case {
        std::string path;
        bool dbcs;
        bool strip;
        std::string expected;
    } cases[] = {
        {"C:\\\\Temp", false, false, "C:\\Temp"},
        {"C:\\\\\\\\Temp\\\\\\x", false, false, "C:\\Temp\\x"}, // runs become one
        {"\\\\server\\share", false, false, "\\\\server\\share"},
        {"\\\\\\server\\share", false, false, "\\\\server\\share"}, // three leading: two
        {"\\\\server\\\\share", false, false, "\\\\server\\share"},
        {"C:\\Temp\\\\", false, false, "C:\\Temp\\\\"}, // the last pair is not examined
        {"C:\\Temp\\\\", false, true, "C:\\Temp\\"},
        {"C:\\Temp\\", false, true, "C:\\Temp"},
        {"x\\\\", false, false, "x\\"},
        {"\\\\", false, false, "\\\\"},
        {"\\\\", false, true, "\\"},
        {"\\", false, true, ""},
        {"", false, false, ""},
        // A list framed by its separator: a pair right after a separator starts a
        // network path, in the first field as in the others.
        {"|C:\\\\a|\\\\srv\\\\sh|D:\\x|", false, false, "|C:\\a|\\\\srv\\sh|D:\\x|"},
        {"|\\\\srv\\sh|C:\\x|", false, false, "|\\\\srv\\sh|C:\\x|"},
        {",\\\\srv\\sh,C:\\\\x,", false, false, ",\\\\srv\\sh,C:\\x,"},
        // Framed by backslashes it is a path, not a list.
        {"\\a\\\\\\b\\", false, false, "\\a\\b\\"},
        // Double-byte characters whose second byte is 0x5C.
        {"C:\\\x95\\\\x", true, false, "C:\\\x95\\\\x"},
        {"C:\\\x95\\\\x", false, false, "C:\\\x95\\x"},
        {"\x95\\\\x", true, false, "\x95\\\\x"},
        {"\x95\\\\\\x", true, false, "\x95\\\\x"},
        // A second byte with the value of a lead byte ends its character.
        {"\x83\x83\\\\x", true, false, "\x83\x83\\x"},
    };
    for (const Case& c : cases) {
        if (c.dbcs)
            SetLeadBytes(ShiftJisLike());
        else
            ClearLeadBytes();
        EXPECT_EQ(CollapseBackslashes(c.path, c.strip), c.expected) << c.path;
    }
}

} // namespace
