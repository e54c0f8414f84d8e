/*
 * Checks how the command line that starts an engine is put together. Switches are cut out of a
 * given argument text, and what is left is joined with the quoted engine path, the engine's own
 * switches, a thread id and an origin path. Launch supplies one fixed set of inputs, and the
 * tables vary the engine name, the arguments and the agent flag. They compare whole texts, so the
 * order of the switches, the blanks and the quotes count too.
 */
#include <gtest/gtest.h>

#include <string>

#include "package/EngineCommand.h"

namespace {

// The blank after the value goes with the cut and the one before the switch stays, so the
// neighbours keep exactly one blank between them.
TEST(RemoveSwitch, CutsFromTheSwitchToTheNextSlash) {
    struct Case {
        const char* text;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"a /SpanCdLvl=2 /X=1", "/SpanCdLvl=", "a /X=1"},
        {"a /X=1 /SpanCdLvl=2", "/SpanCdLvl=", "a /X=1 "},             // to the end
        {"a /spancdlvl=2 /X=1", "/SpanCdLvl=", "a /spancdlvl=2 /X=1"}, // case counts
        {"/A=1 /A=2", "/A=", "/A=2"},                                  // the first occurrence only
        {"a /B=\"C:\\x y\" /C", "/B=", "a /C"},
        {"abc", "/Z=", "abc"},
        {"", "/Z=", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveSwitch(c.text, c.name), c.expected) << c.text << " - " << c.name;
}

EngineLaunch Launch(const char* engineName, const char* arguments) {
    EngineLaunch launch;
    launch.targetDir = "C:\\T\\SETUP_35415";
    launch.engineName = engineName;
    launch.arguments = arguments;
    launch.threadId = 1234;
    launch.originExe = "C:\\Dist\\Setup.exe";
    return launch;
}

TEST(EngineCommandLine, ComposesTheHandOver) {
    struct Case {
        const char* engineName;
        const char* arguments;
        bool agent;
        const char* expected;
    };
    const Case cases[] = {
        {"Engine.exe*", "", false,
         "\"C:\\T\\SETUP_35415\\Engine.exe\" /TH_ID=_1234 /OriginExe=\"C:\\Dist\\Setup.exe\""},
        {"Engine.exe*/Q", "/S", false,
         "\"C:\\T\\SETUP_35415\\Engine.exe\" /S /Q /TH_ID=_1234 "
         "/OriginExe=\"C:\\Dist\\Setup.exe\""},
        {" Engine.exe * /Q ", "", false,
         "\"C:\\T\\SETUP_35415\\Engine.exe\" /Q /TH_ID=_1234 /OriginExe=\"C:\\Dist\\Setup.exe\""},
        // An origin given by whoever started the kernel stays the only one.
        {"Engine.exe*", "/OriginExe=\"D:\\Other.exe\"", false,
         "\"C:\\T\\SETUP_35415\\Engine.exe\" /OriginExe=\"D:\\Other.exe\" /TH_ID=_1234"},
        {"Engine.exe*", "", true,
         "\"C:\\T\\SETUP_35415\\Engine.exe\" /TH_ID=_1234 /OriginExe=\"C:\\Dist\\Setup.exe\" "
         "/AutoUpdateProg"},
        // A relaunched spanned setup keeps its other switches only.
        {"Engine.exe*", "/SpanCdLvl=2 /SpanDiskFName1=\"C:\\T\\Setup.001\" /Lang=7", false,
         "\"C:\\T\\SETUP_35415\\Engine.exe\" /Lang=7 /TH_ID=_1234 "
         "/OriginExe=\"C:\\Dist\\Setup.exe\""},
    };
    for (const Case& c : cases) {
        EngineLaunch launch = Launch(c.engineName, c.arguments);
        launch.isAgent = c.agent;
        EXPECT_EQ(EngineCommandLine(launch), c.expected) << c.engineName << " " << c.arguments;
    }
}

TEST(EngineCommandLine, TargetWithTrailingBackslashGetsOnlyOne) {
    EngineLaunch launch = Launch("Engine.exe*", "");
    launch.targetDir = "C:\\T\\";
    // Nineteen characters reach just past the path: a quote, five for C:\T\, ten for Engine.exe, a
    // quote, a blank and the first slash.
    EXPECT_EQ(EngineCommandLine(launch).substr(0, 19), "\"C:\\T\\Engine.exe\" /");
}

TEST(HandOverId, IsTheThreadIdAfterAnUnderscore) {
    EXPECT_EQ(HandOverId(1234), "_1234");
    // The underscore comes from the id, not from the prefix.
    EXPECT_EQ(std::string(kHandOverAtomPrefix) + HandOverId(7), "AutoUpdateAtomTokenByZavrex_7");
}

} // namespace
