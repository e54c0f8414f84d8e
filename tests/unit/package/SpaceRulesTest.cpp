// The rules of the free-space check and the names of volumes, apart from any disk.
#include <gtest/gtest.h>

#include "package/SpaceRules.h"
#include "package/VolumeNames.h"

namespace {
constexpr double kMiB = 1048576.0;
}

TEST(SpaceRules, MegabytesTakeTheirDecimalsFromTheSize) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {10 * kMiB, "10.00"},     // exactly 10: two decimals
        {10 * kMiB + 1, "10.0"},  // above 10: one
        {50 * kMiB, "50.0"},      //
        {kMiB / 2, "0.500"},      // below 1: three
        {kMiB, "1.00"},           // exactly 1: two
        {kMiB - 1, "1.000"},      // just below 1 rounds up, with three decimals
        {0, "0.000"},             //
        {-1, "0.000"},            // a drive that cannot be asked
        {3 * kMiB, "3.00"},       //
        {1.5e15, "1430511474.6"}, // no thousands separator
        {123456789, "117.7"},     //
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMegabytes(c.bytes), c.text) << c.bytes;
}

TEST(SpaceRules, RoomiestDriveWinsAndTiesKeepTheEarlierLetter) {
    const struct {
        char current;
        DriveSpace drives[3];
        char expected;
    } cases[] = {
        {'C', {{'C', 1e9}, {'D', 5e9}, {'E', 0}}, 'D'},
        {'c', {{'C', 5e9}, {'D', 1e9}, {'E', 2e9}}, 'C'}, // the current drive is roomiest
        {'C', {{'C', 1e9}, {'D', 5e9}, {'E', 5e9}}, 'D'}, // a tie keeps the earlier letter
        {'D', {{'C', 0}, {'D', 0}, {'E', 0}}, 'D'},       // nothing probed: stay
        {'D', {{'C', -1}, {'D', -1}, {'E', -1}}, 'D'},    // nothing could be asked: stay
        {'Z', {{'C', 0}, {'D', -1}, {'E', 7}}, 'E'},      // a temporary folder elsewhere
        {'C', {{'c', 1}, {'d', 0}, {'e', 0}}, 'C'},       // letters come back upper-cased
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoomiestDrive(c.current, c.drives), c.expected) << c.current;
}

TEST(SpaceRules, TempBaseNeverIsAnExistingTempFolderItself) {
    EXPECT_EQ(TempBaseOn('d', false), "D:\\TEMP");
    EXPECT_EQ(TempBaseOn('D', true), "D:\\TEMP\\TEMP");
}

TEST(SpaceRules, QuestionOnlyWhenAskedOrShort) {
    const SpaceQuestionTexts texts{"inform <DRIVE>|", "short <DRIVE>|", "req <SPACE_REQ>|",
                                   "avail <SPACE_AVAIL>|", "go?"};
    const struct {
        const char* target;
        double required;
        double available;
        bool alwaysInform;
        const char* expected;
    } cases[] = {
        {"c:\\temp\\SETUP_1", 3 * kMiB, 10 * kMiB, false, ""},
        {"c:\\temp\\SETUP_1", 3 * kMiB, 10 * kMiB, true, "inform C:|req 3.00|avail 10.00|go?"},
        // The test is "not below": equal sizes are short.
        {"D:\\x", 10 * kMiB, 10 * kMiB, false, "short D:|req 10.00|avail 10.00|go?"},
        {"D:\\x", 10 * kMiB, 10 * kMiB, true, "short D:|req 10.00|avail 10.00|go?"},
        // A drive that cannot be asked.
        {"E:\\x", 1, -1, false, "short E:|req 0.000|avail 0.000|go?"},
        {"", 1, 0, false, "short |req 0.000|avail 0.000|go?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpaceQuestion(texts, c.target, c.required, c.available, c.alwaysInform),
                  c.expected)
            << c.target << ' ' << c.required << ' ' << c.available;
}

TEST(SpaceRules, PlaceholdersAreCaseSensitive) {
    const SpaceQuestionTexts texts{"", "<drive> <DRIVE>", "", "", ""};
    EXPECT_EQ(SpaceQuestion(texts, "C:\\", 2, 1, false), "<drive> C:");
}

TEST(VolumeNames, FurtherVolumesFollowTheBase) {
    const struct {
        const char* package;
        const char* base;
        const char* second;
        bool program;
    } cases[] = {
        {"D:\\Setup.exe.001", "D:\\Setup.exe", "D:\\Setup.exe.002", true},
        {"D:\\Setup.exe", "D:\\Setup.exe", "D:\\Setup.exe.002", true},
        {"D:\\SETUP.EXE", "D:\\SETUP.EXE", "D:\\SETUP.EXE.002", true},
        {"D:\\Setup.EXE.001", "D:\\Setup.EXE", "D:\\Setup.EXE.002", true},
        {"D:\\data.001", "D:\\data", "D:\\data.002", false},
        {"D:\\Setup.exe.002", "D:\\Setup.exe.002", "D:\\Setup.exe.002.002", false},
        {"D:\\Setup.001.exe", "D:\\Setup.001.exe", "D:\\Setup.001.exe.002", true},
        {"D:\\Setup.bin", "D:\\Setup.bin", "D:\\Setup.bin.002", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeBase(c.package), c.base);
        EXPECT_EQ(VolumePath(VolumeBase(c.package), 2), c.second);
        EXPECT_EQ(VolumeIsProgram(c.package), c.program) << c.package;
    }
    EXPECT_EQ(VolumePath("Setup.exe", 12), "Setup.exe.012");
    EXPECT_EQ(VolumePath("Setup.exe", 1234), "Setup.exe.1234");
}
