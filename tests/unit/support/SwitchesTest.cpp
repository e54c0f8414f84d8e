#include <gtest/gtest.h>

#include <string>

#include "support/Switches.h"

namespace {

const std::string kExe = "C:\\Program Files\\Acme\\setup.exe";

TEST(CommandTail, RemovesTheProgramPathWhereverTheSystemPutsIt) {
    struct Case {
        std::string line;
        std::string exe;
        std::string tail;
    } cases[] = {
        {"\"" + kExe + "\" /hide /WAIT=5", kExe, "/hide /WAIT=5"},
        {"\"C:\\PROGRAM FILES\\acme\\SETUP.EXE\" /x", kExe, "/x"}, // case-insensitive
        {"C:\\x\\setup.exe /hide", "C:\\x\\setup.exe", "/hide"},   // bare
        {"  \"" + kExe + "\"   /a  ", kExe, "/a"},
        {"\"" + kExe + "\"/a", kExe, "/a"},
        {"\"" + kExe + "\"", kExe, ""},
        {"C:\\x\\setup.exe", "C:\\x\\setup.exe", ""},
        // Named differently (relative or short): that name stays in the tail.
        {"setup.exe /hide", "C:\\x\\setup.exe", "setup.exe /hide"},
        {"C:\\PROGRA~1\\Acme\\setup.exe /a", kExe, "C:\\PROGRA~1\\Acme\\setup.exe /a"},
        // The same path inside a switch value is data, not the program part.
        {"\"" + kExe + "\" /OriginExe=\"" + kExe + "\"", kExe, "/OriginExe=\"" + kExe + "\""},
        {"C:\\x\\a.exe /OriginExe=\"C:\\x\\a.exe\"", "C:\\x\\a.exe", "/OriginExe=\"C:\\x\\a.exe\""},
        {"setup /OriginExe=C:\\x\\setup.exe", "C:\\x\\setup.exe",
         "setup /OriginExe=C:\\x\\setup.exe"},
        // A longer name that merely starts with the path is another program.
        {"C:\\x\\a.exe.bak /y", "C:\\x\\a.exe", "C:\\x\\a.exe.bak /y"},
        {"\"\" /a", "", "\"\" /a"}, // an unknown path removes nothing
        {"", kExe, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandTailOf(c.line, c.exe), c.tail) << c.line;
}

TEST(SwitchValue, ReadsValuesFlagsAndQuotedPaths) {
    struct Case {
        std::string tail;
        std::string name;
        std::string value;
    } cases[] = {
        {"/OriginExe=\"C:\\My Files\\a.exe\" /hide", "/OriginExe=", "C:\\My Files\\a.exe"},
        {"/OriginExe=\"C:\\My Files\\a.exe\" /hide", "/hide", "TRUE"}, // stands last
        {"/hide /x", "/hide", ""}, // a flag followed by other switches
        {"/WAIT=10/STOP=1", "/WAIT=", "10"},
        {"/WAIT=10/STOP=1", "/STOP=", "1"},
        {"/X= /Y", "/X=", ""}, // empty value before another switch
        {"/X=/Y", "/X=", ""},
        {"/a /WAIT=", "/WAIT=", "TRUE"},
        {"/wait=7 /b", "/WAIT=", "7"},
        {"/b", "/WAIT=", ""}, // absent
        {"", "/WAIT=", ""},
        {"/b", "", ""},
        {"/A=1 /A=2", "/A=", "1"},  // the first occurrence counts
        {"/AX=1 /X=2", "/X=", "2"}, // "/AX=" does not hold "/X="
        {"/AX=1", "X=", "1"},       // but a name is found inside a longer one
        {"/hideall", "/hide", "all"},
        {"/Path=\"abc def", "/Path=", "abc def"}, // no closing quote: the whole rest
        {"/Path=\"\" /b", "/Path=", ""},
        {"/Path=\" a b \"", "/Path=", "a b"},
        {"/Path=\"a/b\"/c", "/Path=", "a/b"},  // a quoted value keeps its "/"
        {"/Url=http://h/x", "/Url=", "http:"}, // an unquoted one does not
        {"/N=5\tx", "/N=", "5\tx"},            // only a blank ends a value
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitchValueIn(c.tail, c.name), c.value) << c.tail << " / " << c.name;
}

TEST(SwitchValue, ThroughTheWholeCommandLine) {
    const std::string line =
        "\"" + kExe + "\" /OriginExe=\"C:\\Users\\Ann\\Down loads\\setup.exe\" /hide";
    const std::string tail = CommandTailOf(line, kExe);
    EXPECT_EQ(SwitchValueIn(tail, "/OriginExe="), "C:\\Users\\Ann\\Down loads\\setup.exe");
    EXPECT_TRUE(HasSwitchIn(tail, "/hide"));
    EXPECT_TRUE(HasSwitchIn(tail, "/HIDE"));
    EXPECT_FALSE(HasSwitchIn(tail, "/silent"));
    EXPECT_FALSE(HasSwitchIn(tail, ""));
    EXPECT_EQ(SwitchValueIn(tail, "/hide"), "TRUE");
}

TEST(SwitchInt, ReadsSignedDecimalsOrTheDefault) {
    struct Case {
        std::string tail;
        int64_t value;
    } cases[] = {
        {"/WAIT=10/STOP=1", 10},
        {"/WAIT=\"15\"", 15},
        {"/WAIT=-3", -3},
        {"/WAIT=+4", 4},
        {"/b", -1},        // missing
        {"/WAIT=", -1},    // standing last: "TRUE"
        {"/WAIT= /x", -1}, // empty
        {"/WAIT=abc", -1},
        {"/WAIT=1x", -1},
        {"/WAIT=9223372036854775807", INT64_MAX},
        {"/WAIT=9223372036854775808", -1}, // too large
        {"/WAIT=-9223372036854775808", INT64_MIN},
        {"/WAIT=-9223372036854775809", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitchIntIn(c.tail, "/WAIT=", -1), c.value) << c.tail;
    EXPECT_EQ(SwitchIntIn("", "/WAIT=", 0), 0);
}

} // namespace
