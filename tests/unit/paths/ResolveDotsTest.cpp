#include <gtest/gtest.h>

#include <string>

#include "paths/ResolveDots.h"
#include "support/CodePage.h"

namespace {

struct Case {
    std::string text;
    std::string expected;
};

TEST(ResolveDots, PathsAndListsAgainstTheCurrentFolder) {
    const Case cases[] = {
        // Without "\.." or "..\" nothing is touched, "." steps and doubled separators
        // included.
        {"C:\\a\\.\\b", "C:\\a\\.\\b"},
        {"C:\\a\\\\b", "C:\\a\\\\b"},
        {"C:/a/../b", "C:/a/../b"},
        {"a..b", "a..b"},
        {"", ""},
        // Absolute paths.
        {"C:\\a\\..\\b", "C:\\b"},
        {"C:\\a\\b\\..", "C:\\a"},
        {"C:\\a\\b\\..\\", "C:\\a\\"},
        {"C:\\a\\..", "C:\\"},
        {"C:\\..\\..\\x", "C:\\x"},
        {"C:\\a\\.\\..\\b\\.\\c", "C:\\b\\c"},
        {"C:\\a\\\\..\\b", "C:\\b"},
        {"C:\\a/..\\b", "C:\\b"},
        {"c:\\A\\..\\B", "c:\\B"},
        // Names that only look like steps stay.
        {"C:\\a\\...\\..\\b", "C:\\a\\b"},
        {"C:\\a..\\b", "C:\\a..\\b"},
        {"C:\\a\\..b\\c", "C:\\a\\..b\\c"},
        {"C:\\a\\.. \\c", "C:\\a\\.. \\c"},
        // Relative to the current folder, to its drive, to its root.
        {"..\\x", "C:\\Work\\x"},
        {".\\..\\x", "C:\\Work\\x"},
        {"..\\..\\..\\x", "C:\\x"},
        {"a\\..\\b", "C:\\Work\\Dir\\b"},
        {"a\\..", "C:\\Work\\Dir"},
        {"\\a\\..\\x", "C:\\x"},
        {"c:..\\x", "C:\\Work\\x"},
        {"D:..\\x", "D:\\x"},
        {"D:a\\..\\x", "D:\\x"},
        // Network and device paths keep their roots.
        {"\\\\srv\\share\\a\\..\\..\\b", "\\\\srv\\share\\b"},
        {"\\\\srv\\share\\..", "\\\\srv\\share"},
        {"//srv/share/a/..\\b", "\\\\srv\\share\\b"},
        // A run of separators between the names counts as one, so that the result
        // reads back as itself.
        {"\\\\srv\\\\share\\a\\..\\b", "\\\\srv\\share\\b"},
        {"\\\\srv\\\\.\\a..\\.\\", "\\\\srv\\.\\a..\\"},
        {"\\\\.\\C:\\a\\..\\b", "\\\\.\\C:\\b"},
        {"\\\\?\\C:\\a\\..\\..\\b", "\\\\?\\b"},
        // Lists framed by "," or "|": each field on its own, the separator chosen anew.
        {",C:\\a\\..\\b,C:\\c,", "|C:\\b|C:\\c|"},
        {"|C:\\a\\..\\b|..\\y||", "|C:\\b|C:\\Work\\y||"},
        {",x|y\\z\\..\\w,d,", "^C:\\Work\\Dir\\x|y\\w^d^"},
        {",C:\\a\\..\\b,", "|C:\\b|"},
        // A list of no fields is one path.
        {",C:\\a\\..\\b", "C:\\Work\\Dir\\,C:\\b"},
        {",", ","},
        // Other frames are paths as a whole.
        {";C:\\a\\..\\b;", "C:\\Work\\Dir\\;C:\\b;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDots(c.text, "C:\\Work\\Dir"), c.expected) << c.text;
}

TEST(ResolveDots, OtherCurrentFolders) {
    struct FolderCase {
        std::string current;
        std::string path;
        std::string expected;
    } cases[] = {
        {"C:\\", "..\\x", "C:\\x"},
        {"C:\\Work\\", "a\\..\\b\\", "C:\\Work\\b\\"},
        {"C:/Work/Dir", "..\\x", "C:\\Work\\x"},
        {"\\\\srv\\share\\d", "..\\x", "\\\\srv\\share\\x"},
        {"\\\\srv\\share\\d", "\\a\\..\\x", "\\\\srv\\share\\x"},
        {"\\\\srv\\share\\d", "C:..\\x", "C:\\x"},
        {"d:\\Work", "D:a\\..\\x", "d:\\Work\\x"},
        {"C:\\Work\\..\\Other", "..\\x", "C:\\x"},
        // A current folder without a root (never given by the system) still gives a
        // path that resolves to itself.
        {"", "a\\..\\b", "b"},
        {"", "\\a\\..\\b", "\\b"},
        {"Work", "..\\..\\b", "b"},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(ResolveDots(c.path, c.current), c.expected) << c.current << " " << c.path;
}

// Lead bytes as in Shift-JIS: "\x95\x5C" is one character whose second byte is the
// value of a backslash.
TEST(ResolveDots, DoubleByteCharacters) {
    LeadByteTable table{};
    for (int b = 0x81; b <= 0x9F; ++b)
        table[static_cast<size_t>(b)] = true;
    for (int b = 0xE0; b <= 0xFC; ++b)
        table[static_cast<size_t>(b)] = true;
    SetLeadBytes(table);
    const Case cases[] = {
        // "\x95\\.." is one step, not a character followed by a ".." step.
        {"C:\\a\\\x95\\..\\x", "C:\\a\\\x95\\..\\x"},
        {"C:\\a\\\x95\\\\..\\x", "C:\\a\\x"},
        {"C:\\\x95\\\\b\\..\\", "C:\\\x95\\\\"},
        {"C:\\a\\..\\\x95\\", "C:\\\x95\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDots(c.text, "C:\\Work"), c.expected) << c.text;
    ClearLeadBytes();
}

} // namespace
