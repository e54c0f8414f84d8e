/*
 * Runs the path helpers and the write chunk size through tables of inputs and expected results.
 * FileBaseName and DiskRoot depend on a shared lead-byte table, so each row of their tables
 * installs the one it needs through a DoubleByteCodePage before the calls. The joining and chunk
 * tests set no code page and rely on that table having been cleared again.
 */
#include <gtest/gtest.h>

#include <string>

#include "DoubleByteCodePage.h"
#include "support/FilePaths.h"
#include "support/WritePlan.h"

namespace {

TEST(FilePaths, FileBaseName) {
    struct Case {
        std::string path;
        bool dbcs;
        std::string lastExtensionOff;
        std::string allExtensionsOff;
    } cases[] = {
        {"C:\\a\\setup.tar.gz", false, "setup.tar", "setup"},
        {"setup", false, "setup", "setup"},
        {"C:\\a.dir\\setup", false, "setup", "setup"}, // dots of folders do not count
        {"C:setup.exe", false, "setup", "setup"},
        {"D:\\a.b\\", false, "", ""},
        {".profile", false, "", ""},
        {"", false, "", ""},
        // "\x95\\" is one character: no separator in it.
        {"C:\\\x95\\x.txt", true, "\x95\\x", "\x95\\x"},
        {"C:\\\x95\\x.txt", false, "x", "x"},
    };
    for (const Case& c : cases) {
        // Lives for one row only: the destructor clears the table before the next row. With false
        // it installs an empty table, so 0x95 and the backslash after it count as two characters.
        DoubleByteCodePage codePage(c.dbcs);
        EXPECT_EQ(FileBaseName(c.path, false), c.lastExtensionOff) << c.path;
        EXPECT_EQ(FileBaseName(c.path, true), c.allExtensionsOff) << c.path;
    }
}

TEST(FilePaths, NamePartsAndJoining) {
    EXPECT_EQ(FileNamePart("C:\\Dist\\Setup.exe"), "Setup.exe");
    // The length includes the last backslash: "C:\Dist\" is 8 characters, so the file name starts
    // at index 8.
    EXPECT_EQ(FolderPartLength("C:\\Dist\\Setup.exe"), 8u);
    EXPECT_EQ(FolderPartLength("Setup.exe"), 0u);
    EXPECT_EQ(ChangeFileExtension("C:\\a.b\\Setup", ".log"), "C:\\a.b\\Setup.log");
    EXPECT_EQ(ChangeFileExtension("a.tar.gz", ".log"), "a.tar.log");
    EXPECT_EQ(JoinPath("C:\\", "a"), "C:\\a");
    // A bare drive also gets a backslash; "C:a" would mean a path relative to the drive's current
    // folder.
    EXPECT_EQ(JoinPath("C:", "a"), "C:\\a");
    EXPECT_EQ(JoinPath("C:\\Temp", "a"), "C:\\Temp\\a");
    EXPECT_EQ(JoinPath("C:\\Temp\\", "a"), "C:\\Temp\\a");
}

TEST(FilePaths, DiskRoot) {
    struct Case {
        std::string path;
        bool driveLetterForm;
        bool dbcs;
        std::string root;
    } cases[] = {
        {"", false, false, ""},
        {"", true, false, ""},
        {"D:", false, false, "D:\\"},
        {"d", false, false, "D:\\"},
        {"C:\\", false, false, "C:\\"},
        {"c:\\windows", false, false, "c:\\windows"},
        {"c:\\program files\\app", false, false, "c:\\program files"},
        {"c:/program files/app", false, false, "c:\\program files"},
        {"c:\\program files\\app", true, false, "C:\\"},
        {"c:\\", true, false, "C:\\"},
        {"\\\\server\\share\\x", false, false, "\\\\server"},
        // The backslash inside a double-byte character does not end the folder.
        {"c:\\\x95\\\\rest", true, true, "C:\\"},
        {"c:\\\x95\\\\rest", false, true, "c:\\\x95\\"},
        {"c:\\\x95\\\\rest", false, false, "c:\\\x95"},
    };
    for (const Case& c : cases) {
        DoubleByteCodePage codePage(c.dbcs);
        EXPECT_EQ(DiskRoot(c.path, c.driveLetterForm), c.root)
            << c.path << " driveLetterForm=" << c.driveLetterForm;
    }
}

// For 10 MiB + 10 bytes a tenth is 1048577, one above the cap, so 1048576 is expected. The low 32
// bits of the last length are all zero, so cutting it to 32 bits would give 0.
TEST(WritePlan, ChunkSize) {
    const uint64_t MiB = 1048576;
    struct Case {
        uint64_t length;
        uint64_t chunk;
    } cases[] = {
        {0, 0},
        {1, 1},
        {MiB, MiB},                // up to 1 MiB in one call
        {MiB + 1, (MiB + 1) / 10}, // then a tenth
        {3 * MiB, 314572},         // rounded down
        {10 * MiB + 10, MiB},      // but at most 1 MiB
        {20 * MiB, MiB},
        {uint64_t(5) << 32, MiB}, // beyond 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteChunkSize(c.length), c.chunk) << c.length;
}

} // namespace
