#include <gtest/gtest.h>

#include "support/SelfDeleteBatch.h"

namespace {

constexpr char kPing[] = "C:\\Windows\\system32\\ping.exe";

// The lines before and after the optional folder removal.
std::string TryLoop(const std::string& quotedProgram, const std::string& quotedPing) {
    return "SET TRIES=0\r\n"
           ":START\r\n"
           "DEL " +
           quotedProgram +
           "\r\n"
           "IF not exist " +
           quotedProgram +
           " GOTO DONE\r\n"
           "SET /A TRIES+=1\r\n"
           "IF %TRIES% GEQ 60 GOTO DONE\r\n" +
           quotedPing +
           " -n 2 127.0.0.1 >NUL\r\n"
           "GOTO START\r\n"
           ":DONE\r\n";
}

TEST(SelfDeleteBatch, LinesWithoutAndWithTheFolder) {
    const char* program = "C:\\Apps\\X_Setup.exe";
    const char* folder = "C:\\Apps";
    const char* batch = "C:\\Temp\\_DEL_ME_.BAT";
    const std::string loop =
        TryLoop("\"C:\\Apps\\X_Setup.exe\"", "\"C:\\Windows\\system32\\ping.exe\"");
    EXPECT_EQ(SelfDeleteBatchText(program, folder, batch, kPing, false),
              loop + "DEL \"C:\\Temp\\_DEL_ME_.BAT\"\r\n");
    EXPECT_EQ(SelfDeleteBatchText(program, folder, batch, kPing, true),
              loop + "RD \"C:\\Apps\"\r\n"
                     "DEL \"C:\\Temp\\_DEL_ME_.BAT\"\r\n");
}

TEST(SelfDeleteBatch, FoldersGoInTheirOrderAfterTheProgram) {
    const std::string_view folders[] = {"C:\\P\\Prog 1", "C:\\P"};
    const std::string loop = TryLoop("\"C:\\P\\Prog 1\\uninstall.exe\"", "\"C:\\W\\ping.exe\"");
    EXPECT_EQ(SelfDeleteBatchText("C:\\P\\Prog 1\\uninstall.exe", folders, "C:\\T\\_DEL_9_.BAT",
                                  "C:\\W\\ping.exe"),
              loop + "RD \"C:\\P\\Prog 1\"\r\n"
                     "RD \"C:\\P\"\r\n"
                     "DEL \"C:\\T\\_DEL_9_.BAT\"\r\n");
    EXPECT_EQ(SelfDeleteBatchText("C:\\a.exe", {}, "C:\\b.bat", "C:\\W\\ping.exe"),
              TryLoop("\"C:\\a.exe\"", "\"C:\\W\\ping.exe\"") + "DEL \"C:\\b.bat\"\r\n");
}

TEST(SelfDeleteBatch, PercentSignsAreDoubledInEveryPath) {
    EXPECT_EQ(SelfDeleteBatchText("C:\\100%sure\\a%TEMP%.exe", "C:\\100%sure", "C:\\T%%\\b.bat",
                                  "C:\\W%s\\ping.exe", true),
              TryLoop("\"C:\\100%%sure\\a%%TEMP%%.exe\"", "\"C:\\W%%s\\ping.exe\"") +
                  "RD \"C:\\100%%sure\"\r\n"
                  "DEL \"C:\\T%%%%\\b.bat\"\r\n");
}

} // namespace
