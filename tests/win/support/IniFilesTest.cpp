#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "ProcessKit.h"
#include "support/win/IniFiles.h"

namespace {

class IniFilesTest : public testing::Test {
  protected:
    // Writes `content` as the whole file, as another program would have written it.
    void WriteFile(const std::string& content) {
        // Binary mode keeps "\r\n" as given; text mode would write "\r\r\n".
        FILE* file = std::fopen(file_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }

    ScratchFolder scratch_;
    // Must stay below scratch_, since members are initialised in order of declaration and this one
    // uses its path.
    std::string file_ = scratch_.Path() + "settings.ini";
};

TEST_F(IniFilesTest, ReadIniSectionGivesEveryLineInOrder) {
    // A section past the first read of the system's buffer, and lines of every form.
    const std::string longValue(6000, 'v');
    WriteFile("[Other]\r\nA=other\r\n"
              "[StartMenu]\r\n"
              "; a comment\r\n"
              "  Padded Name  =  File.exe|/a b  \r\n"
              "\r\n"
              "Bare line\r\n"
              "Equals=a=b\r\n"
              "Long=" +
              longValue +
              "\r\n"
              "[Last]\r\nB=last\r\n");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Padded Name", "File.exe|/a b"},
        {"Bare line", ""},
        {"Equals", "a=b"},
        {"Long", longValue}};
    EXPECT_EQ(ReadIniSection(file_, "StartMenu"), expected);
    EXPECT_TRUE(ReadIniSection(file_, "Missing").empty());
    EXPECT_TRUE(ReadIniSection(scratch_.Path() + "missing.ini", "StartMenu").empty());
}

TEST_F(IniFilesTest, ReadIniIntTakesSignedDecimalsOnly) {
    WriteFile("[OriginalSetup]\r\n"
              "Number=-5\r\n"
              "Trailing=12x\r\n"
              "Empty=\r\n"
              "Padded=   42   \r\n"
              "Largest=9223372036854775807\r\n"
              "Smallest=-9223372036854775808\r\n"
              "Overflow=9223372036854775808\r\n"
              "Hex=0x10\r\n"
              "Plus=+8\r\n");
    // The default of 77 stands nowhere in the file, so it shows that a text was refused as a
    // whole: "12x" gives 77, not 12, and "0x10" gives neither 0 nor 16. Overflow is one above the
    // largest 64-bit value and is refused rather than clamped.
    struct Case {
        const char* key;
        int64_t value;
    } cases[] = {
        {"Number", -5},
        {"Trailing", 77},
        {"Empty", 77},
        {"Missing", 77},
        {"Padded", 42},
        {"Largest", std::numeric_limits<int64_t>::max()},
        {"Smallest", std::numeric_limits<int64_t>::min()},
        {"Overflow", 77},
        {"Hex", 77},
        {"Plus", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIniInt(file_, "OriginalSetup", c.key, 77), c.value) << c.key;
    EXPECT_EQ(ReadIniInt(file_, "Missing section", "Number", -1), -1);
    EXPECT_EQ(ReadIniInt(scratch_.Path() + "missing.ini", "OriginalSetup", "Number", 3), 3);
}

TEST_F(IniFilesTest, WrittenValuesReadBack) {
    struct Case {
        const char* key;
        std::string value;
        std::string read;
    } cases[] = {
        {"Folder", "C:\\Program Files\\My App", "C:\\Program Files\\My App"},
        {"Blanks", "a  b   c", "a  b   c"},
        {"Equals", "x=y", "x=y"},
        // The profile functions drop surrounding blanks, as for the product's own setup.
        {"Padded", "  padded  ", "padded"},
        {"Empty", "", ""},
    };
    // All values are written before the first is read, so a write that damages an earlier entry is
    // noticed.
    for (const Case& c : cases)
        ASSERT_TRUE(WriteIniString(file_, "Section", c.key, c.value)) << c.key;
    // For the key Empty, "default" would mean the key was not found; an empty result shows that it
    // exists without a value.
    for (const Case& c : cases)
        EXPECT_EQ(ReadIniString(file_, "Section", c.key, "default"), c.read) << c.key;
    // Looks at the raw file, as a round trip alone would not show how the entry is stored.
    EXPECT_NE(FileText(file_).find("Folder=C:\\Program Files\\My App"), std::string::npos);

    ASSERT_TRUE(WriteIniString(file_, "Section", "Folder", "D:\\Other"));
    EXPECT_EQ(ReadIniString(file_, "Section", "Folder", ""), "D:\\Other");

    // The default of 1 used below is none of these values, so a failed read cannot pass for a good
    // one.
    for (int64_t value : {int64_t{0}, int64_t{-5}, std::numeric_limits<int64_t>::min(),
                          std::numeric_limits<int64_t>::max()}) {
        ASSERT_TRUE(WriteIniInt(file_, "Numbers", "Value", value));
        EXPECT_EQ(ReadIniInt(file_, "Numbers", "Value", 1), value);
        EXPECT_EQ(ReadIniString(file_, "Numbers", "Value", ""), std::to_string(value));
    }
}

TEST_F(IniFilesTest, MissingFileSectionOrKeyGivesTheDefault) {
    WriteFile("[Present]\r\nKey=value\r\n");
    EXPECT_EQ(ReadIniString(file_, "Present", "Key", "d"), "value");
    EXPECT_EQ(ReadIniString(file_, "Present", "Other", "d"), "d");
    EXPECT_EQ(ReadIniString(file_, "Absent", "Key", "d"), "d");
    EXPECT_EQ(ReadIniString(scratch_.Path() + "none.ini", "Present", "Key", "d"), "d");
    EXPECT_EQ(ReadIniString(file_, "Present", "Other", ""), "");
}

TEST_F(IniFilesTest, LongValuesAreCutAtTheLimit) {
    // A value of exactly the limit comes back whole; one four characters longer is cut to the same
    // text, not replaced by the default.
    const std::string longest(kIniValueLimit, 'v');
    WriteFile("[S]\r\nLongest=" + longest + "\r\nLonger=" + longest + "tail\r\n");
    EXPECT_EQ(ReadIniString(file_, "S", "Longest", ""), longest);
    EXPECT_EQ(ReadIniString(file_, "S", "Longer", ""), longest);
}

TEST_F(IniFilesTest, WriteReportsFailure) {
    // The folder does not exist, and writing is not expected to create it.
    EXPECT_FALSE(WriteIniString(scratch_.Path() + "no folder\\x.ini", "S", "K", "V"));
    EXPECT_FALSE(WriteIniInt(scratch_.Path() + "no folder\\x.ini", "S", "K", 1));
}

} // namespace
