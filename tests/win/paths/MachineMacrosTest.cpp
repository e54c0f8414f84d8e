// ExpandMacros over this machine: each macro's value checked against what the system
// reports through other ways (its folder functions, the environment Wine sets up),
// and the clock against the system's clock in file-time units.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "../support/ProcessKit.h"
#include "PathsTestKit.h"
#include "paths/ExecutableExitCode.h"
#include "paths/win/InstallFolders.h"
#include "paths/win/LocalClock.h"
#include "paths/win/MachineMacros.h"

namespace {

// The functions return the length without the closing null, which becomes the string's length. A
// failure returns 0 and so gives an empty string, which the test rejects before it uses the value.
std::string SystemFolder(UINT (*get)(char*, UINT)) {
    char buffer[MAX_PATH];
    const UINT length = get(buffer, MAX_PATH);
    return std::string(buffer, length);
}

// The Windows functions have their own calling convention, which on 32-bit x86 differs from that
// of a plain function pointer. This wrapper and the next one give SystemFolder a matching type.
UINT WindowsFolder(char* buffer, UINT size) {
    return GetWindowsDirectoryA(buffer, size);
}
UINT SystemFolder32(char* buffer, UINT size) {
    return GetSystemDirectoryA(buffer, size);
}

// A null module handle stands for the running executable; ParentFolder then cuts off its name
// together with the backslash.
std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return ParentFolder(std::string(path, length));
}

// The local file time in 100-nanosecond units since 1 January 1601.
int64_t LocalFileTime() {
    FILETIME utc;
    FILETIME local;
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // high half of 1 and a low half of 5 give 4294967301.
    return static_cast<int64_t>(local.dwHighDateTime) << 32 | local.dwLowDateTime;
}

constexpr int64_t kTicksPerSecond = 10000000;
// Days from 1 January 1601 to 30 December 1899 and to 1 January 2000.
constexpr int64_t kDaysTo1899 = 109205;
// The two day counts must stay 36526 apart, the number of days from 30 December 1899 to 1 January
// 2000.
constexpr int64_t kDaysTo2000 = 145731;

// The current local date as "yyyy-mm-dd".
std::string LocalDateText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

} // namespace

TEST(MachineMacros, EachMacroTakesTheMachinesValue) {
    SetInstallFolders("C:\\Program Files\\Acme", "C:\\Acme Common", "D:\\Acme\\");
    // The macro writes the code as a signed 32-bit number: 0xC0000005 is 3221225477, and less
    // 4294967296 that is -1073741819.
    SetLastExecutableExitCode(0xC0000005);
    const std::string windows = SystemFolder(WindowsFolder);
    const std::string system = SystemFolder(SystemFolder32);
    const std::string profile = EnvironmentValue("USERPROFILE");
    const std::string temp = EnvironmentValue("TEMP");
    // An empty value would spoil the expectations built from it: without the Windows folder the
    // first of them would be just "\win.ini".
    ASSERT_FALSE(windows.empty() || system.empty() || profile.empty() || temp.empty());
    // A folder macro gets one backslash when text follows it and none at the end or before a
    // backslash. A second folder macro inside a path adds nothing, so "<System
    // Directory>\<InstallDir>x.exe" stays in the system folder. Macros without a value vanish,
    // while unknown ones are left as written.
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"<InstallDir>app.exe", "C:\\Program Files\\Acme\\app.exe"},
        {"<InstallCommonDir>", "C:\\Acme Common"},
        // A folder that ends with a backslash gives no doubled one.
        {"<InstallAuxDir>x.ini", "D:\\Acme\\x.ini"},
        {"<InstallDrive>|<InstallDisk>", "C:\\|C:"},
        {"<WinDir>\\win.ini", windows + "\\win.ini"},
        {"<WinSysDir>kernel32.dll", system + "\\kernel32.dll"},
        {"<System Directory>\\<InstallDir>x.exe", system + "\\x.exe"},
        {"<TempDir>", temp},
        {"<SrcDir>", ProgramFolder()},
        {"<OriginDir>", ProgramFolder()},
        {"<UserDesktopDir>", profile + "\\Desktop"},
        {"<ProgramFilesDir>", EnvironmentValue("ProgramFiles")},
        {"<LoggedUserName>", EnvironmentValue("USERNAME")},
        {"<ComputerName>", EnvironmentValue("COMPUTERNAME")},
        {"<LastExecutableExitCode>", "-1073741819"},
        {"<RunTimeDir_3>x.dll", "\\x.dll"},
        {"<EnteredUserName><UnknownMacro>", "<UnknownMacro>"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SameFolder(ExpandMacros(c.text), c.expected)) << c.text;
    // The code outlives this test, so it is set back to zero for those that follow.
    SetLastExecutableExitCode(0);
}

TEST(MachineMacros, DotStepsAreResolvedAgainstTheCurrentFolder) {
    ScratchFolder scratch;
    const std::string inner = scratch.Path() + "inner";
    ASSERT_TRUE(CreateDirectoryA(inner.c_str(), nullptr));
    // The current folder belongs to the whole process, so it is saved here and put back before any
    // result is checked.
    char saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(inner.c_str()));
    const std::string relative = ExpandMacros("..\\x.txt");
    // Commas become bars and each item is resolved by itself: "..\a" climbs out of "inner",
    // "b\..\c" ends inside it, and the empty first and last items stay empty.
    const std::string list = ExpandMacros(",..\\a,b\\..\\c,");
    // Must come before the removal, because Windows does not remove a folder that is a process's
    // current one.
    SetCurrentDirectoryA(saved);
    RemoveDirectoryA(inner.c_str());
    EXPECT_TRUE(SameFolder(relative, scratch.Path() + "x.txt"));
    EXPECT_TRUE(SameFolder(list, "|" + scratch.Path() + "a|" + inner + "\\c|"));
}

TEST(MachineMacros, DateMacroWritesTodaysDate) {
    // Read twice around the expansion: equal readings show that no midnight passed.
    std::string before;
    std::string expanded;
    for (int attempt = 0; attempt < 3; ++attempt) {
        before = LocalDateText();
        expanded = ExpandMacros("<Date=6>");
        // If midnight falls between the two readings they differ and the next attempt starts on
        // the new day.
        if (LocalDateText() == before) break;
    }
    EXPECT_EQ(expanded, before);
}

TEST(LocalClock, NowSecondsAndDaysSince2000FollowTheSystemClock) {
    // The order matters: the clock is read before and after the two calls, so their results must
    // lie between these readings.
    const int64_t before = LocalFileTime();
    const int64_t seconds = NowSeconds();
    const int64_t days = DaysSince2000();
    const int64_t after = LocalFileTime();
    // Rounded to the nearest second: within half a second of the span read around it.
    const int64_t low = before - kDaysTo1899 * 86400 * kTicksPerSecond;
    const int64_t high = after - kDaysTo1899 * 86400 * kTicksPerSecond;
    // The seconds are multiplied up to ticks instead of dividing the limits, so the check adds no
    // rounding of its own.
    EXPECT_GE(seconds * kTicksPerSecond, low - kTicksPerSecond / 2);
    EXPECT_LE(seconds * kTicksPerSecond, high + kTicksPerSecond / 2);
    const int64_t ticksPerDay = 86400 * kTicksPerSecond;
    // The division drops the unfinished day. If midnight passes between the readings, say from 3.9
    // to 4.1 days, both 3 and 4 are accepted.
    EXPECT_GE(days, (before - kDaysTo2000 * ticksPerDay) / ticksPerDay);
    EXPECT_LE(days, (after - kDaysTo2000 * ticksPerDay) / ticksPerDay);
}
