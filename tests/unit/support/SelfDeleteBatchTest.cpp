/*
 * Checks the exact text of a batch file that deletes a program, optionally its folder, and then
 * itself. Windows refuses to delete a running executable, so the batch repeats the DEL until the
 * file is gone. Its own DEL stands last, since later lines could no longer be read.
 */
#include <gtest/gtest.h>

#include "support/SelfDeleteBatch.h"

namespace {

TEST(SelfDeleteBatch, LinesWithoutAndWithTheFolder) {
    const char* program = "C:\\Apps\\X_Setup.exe";
    const char* folder = "C:\\Apps";
    const char* batch = "C:\\Temp\\_DEL_ME_.BAT";
    EXPECT_EQ(SelfDeleteBatchText(program, folder, batch, false),
              ":START\r\n"
              "DEL \"C:\\Apps\\X_Setup.exe\"\r\n"
              "IF exist \"C:\\Apps\\X_Setup.exe\" GOTO START\r\n"
              "DEL \"C:\\Temp\\_DEL_ME_.BAT\"\r\n");
    // RD without /S removes only an empty folder, so it has to follow the loop.
    EXPECT_EQ(SelfDeleteBatchText(program, folder, batch, true),
              ":START\r\n"
              "DEL \"C:\\Apps\\X_Setup.exe\"\r\n"
              "IF exist \"C:\\Apps\\X_Setup.exe\" GOTO START\r\n"
              "RD \"C:\\Apps\"\r\n"
              "DEL \"C:\\Temp\\_DEL_ME_.BAT\"\r\n");
}

// Inside a batch file "%%" means one percent sign; a single "%TEMP%" in a file name would be
// replaced by the variable's value.
TEST(SelfDeleteBatch, PercentSignsAreDoubledInEveryPath) {
    EXPECT_EQ(
        SelfDeleteBatchText("C:\\100%sure\\a%TEMP%.exe", "C:\\100%sure", "C:\\T%%\\b.bat", true),
        ":START\r\n"
        "DEL \"C:\\100%%sure\\a%%TEMP%%.exe\"\r\n"
        "IF exist \"C:\\100%%sure\\a%%TEMP%%.exe\" GOTO START\r\n"
        "RD \"C:\\100%%sure\"\r\n"
        "DEL \"C:\\T%%%%\\b.bat\"\r\n");
}

} // namespace
