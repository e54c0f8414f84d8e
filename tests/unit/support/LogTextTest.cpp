/*
 * Checks the layout of a log line and the name of the log file derived from a program's path. Both
 * functions get all their input as arguments, the time included, so the expected texts are fixed.
 */
#include <gtest/gtest.h>

#include "support/LogText.h"

namespace {

// The thread id is right-aligned to five places after one blank: 7 gets four blanks of padding,
// 123456 none. The indent follows directly, with no blank of its own, then the message and CR LF.
TEST(LogText, Line) {
    const char* time = "16/12/26 05:53:40";
    struct Case {
        uint32_t threadId;
        const char* indent;
        const char* message;
        const char* line;
    } cases[] = {
        {3012, "   ", "DoRunStubWin() --- Start",
         "16/12/26 05:53:40  3012   DoRunStubWin() --- Start\r\n"},
        {7, "   ", "m", "16/12/26 05:53:40     7   m\r\n"},
        {123456, " X ", "m", "16/12/26 05:53:40 123456 X m\r\n"}, // longer ids whole
        {4294967295u, "", "", "16/12/26 05:53:40 4294967295\r\n"},
        {12345, "   ", "", "16/12/26 05:53:40 12345   \r\n"}, // empty message
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogLineText(time, c.threadId, c.indent, c.message), c.line);
}

TEST(LogText, FileName) {
    struct Case {
        const char* exePath;
        const char* logPath;
    } cases[] = {
        {"C:\\Dist\\Setup.exe", "C:\\Dist\\X_Setup.log"},
        {"C:\\Dist\\X_Setup.exe", "C:\\Dist\\X_Setup.log"},   // no second prefix
        {"C:\\Dist\\x_setup.exe", "C:\\Dist\\X_x_setup.log"}, // the test is case-sensitive
        {"C:\\Dist\\Setup", "C:\\Dist\\X_Setup.log"},         // no extension
        {"C:\\my.dir\\Setup", "C:\\my.dir\\X_Setup.log"},     // a folder's dot is no extension
        {"C:\\Dist\\a.b.exe", "C:\\Dist\\X_a.b.log"},
        {"C:\\Setup.exe", "C:\\X_Setup.log"},
    };
    // The log stays in the program's folder, and only the last extension is replaced.
    for (const Case& c : cases)
        EXPECT_EQ(LogFileNameFor(c.exePath), c.logPath);
}

} // namespace
