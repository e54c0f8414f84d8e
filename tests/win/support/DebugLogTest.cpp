/*
 * Checks the debug log both from inside this program and across processes. The fixture's tests
 * switch the log on, write to it, then read the file back and split it into lines, so they judge
 * what reached the disk. The on/off switch and the indent belong to the whole process, which is
 * why the fixture resets them around its tests. Where other programs take part, named events and a
 * semaphore decide who goes first, with a unique tag in their names to keep parallel runs apart.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ProcessKit.h"
#include "support/FilePaths.h"
#include "support/LogText.h"
#include "support/TextSearch.h"
#include "support/win/DebugLog.h"
#include "support/win/FileIO.h"
#include "support/win/FileRemoval.h"
#include "support/win/Handles.h"
#include "support/win/LocalTime.h"
#include "support/win/SystemInfo.h"

namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Only text closed by CR LF counts as a line. An unfinished tail is dropped, so "a\r\nb" gives
// just "a" and a cut last line shows as a missing one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The log of this test program, removed before and after each test.
class DebugLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DeleteFileA(LogFileName().c_str());
        // The indent outlives a test, and one test changes it to " X "; the expectations with
        // three blanks rely on this reset.
        SetLogIndent("   ");
    }
    void TearDown() override {
        // SetUp does not switch the log off, so the test that starts by asserting a disabled log
        // depends on this after a test that enabled it.
        SetLogEnabled(false);
        DeleteFileA(LogFileName().c_str());
    }
};

} // namespace

TEST_F(DebugLogTest, FileBesideTheProgram) {
    EXPECT_EQ(LogFileName(), ExeDir(true) + "X_" + FileBaseName(ExePath(), false) + ".log");
}

TEST_F(DebugLogTest, NothingIsTouchedWhileTheLogIsOff) {
    ASSERT_FALSE(LogEnabled());
    WriteLog("not written");
    WriteLogf("not written %s", "either");
    // SetUp removed the file, so its absence proves that neither call even created it.
    EXPECT_FALSE(Exists(LogFileName()));
}

TEST_F(DebugLogTest, FormattedLineIsOneLine) {
    SetLogEnabled(true);
    const std::string path(600, 'p'); // no length limit on a line
    WriteLogf("GetOkToPerformAU = %d - %s", 3, "Offer");
    WriteLogf("WinExec: %s%s", path.c_str(), " /SleepX=5");
    const std::vector<std::string> lines = Lines(ReadFilePart(LogFileName()));
    ASSERT_EQ(lines.size(), 2u);
    // The time and thread id at the front vary from run to run, so only the tail of the line is
    // compared.
    EXPECT_TRUE(EndsWith("   GetOkToPerformAU = 3 - Offer", lines[0], false)) << lines[0];
    EXPECT_TRUE(EndsWith("   WinExec: " + path + " /SleepX=5", lines[1], false)) << lines[1];
}

TEST_F(DebugLogTest, LinesWithTimeThreadIdAndIndent) {
    SetLogEnabled(true);
    // The clock may move on during the writes, so a line may carry either of two readings taken
    // around them. This holds as long as the time text changes at most once in between.
    const std::string before = LogTimeText(LocalNow());
    WriteLog("DoRunStubWin() --- Start");
    WriteLog("");
    SetLogIndent(" X ");
    WriteLog("agent");
    const std::string after = LogTimeText(LocalNow());

    const std::vector<std::string> lines = Lines(ReadFilePart(LogFileName()));
    ASSERT_EQ(lines.size(), 3u);
    const DWORD thread = GetCurrentThreadId();
    const std::string messages[] = {"DoRunStubWin() --- Start", "", "agent"};
    const std::string indents[] = {"   ", "   ", " X "};
    for (size_t i = 0; i < 3; ++i) {
        const std::string time = lines[i].substr(0, before.size());
        EXPECT_TRUE(time == before || time == after) << lines[i];
        // The line's own time goes back into LogLineText, so the thread id, the indent and the
        // message are compared exactly.
        EXPECT_EQ(lines[i] + "\r\n", LogLineText(time, thread, indents[i], messages[i]));
    }
}

TEST_F(DebugLogTest, LineIsAppendedWhileAnotherProgramHoldsTheFile) {
    SetLogEnabled(true);
    WriteLog("before");
    const std::string event = "stub_holdfile_" + UniqueTag();
    RunningProgram holder(TestKitProgram("holdfile.exe"),
                          "\"" + LogFileName() + "\" readwrite " + event);
    // The ready event is opened afresh on each try because it may not exist yet. A holder that
    // ended early also stops the wait, and the next assertion tells the two outcomes apart.
    ASSERT_TRUE(WaitUntil([&] {
        HANDLE ready = OpenEventA(SYNCHRONIZE, FALSE, (event + "_ready").c_str());
        const bool set = ready && WaitForSingleObject(ready, 0) == WAIT_OBJECT_0;
        if (ready) CloseHandle(ready);
        return set || holder.HasEnded();
    }));
    ASSERT_FALSE(holder.HasEnded());
    WriteLog("while held");
    HANDLE stop = OpenEventA(EVENT_MODIFY_STATE, FALSE, (event + "_stop").c_str());
    ASSERT_NE(stop, nullptr);
    SetEvent(stop);
    CloseHandle(stop);
    EXPECT_EQ(holder.WaitExitCode(), 0);

    const std::vector<std::string> lines = Lines(ReadFilePart(LogFileName()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(EndsWith("   before", lines[0], false)) << lines[0];
    EXPECT_TRUE(EndsWith("   while held", lines[1], false)) << lines[1];
}

// The message of a log line: after the time, a blank, the thread id padded to five
// characters and the three-character indent.
std::string LogMessage(const std::string& line, size_t timeLength) {
    // Skips the padding to the id, then finds the blank that ends it. With a time of 8 characters
    // and thread id 42, the id starts at 12, the blank is at 14 and the message begins at 17.
    size_t at = line.find_first_not_of(' ', timeLength);
    at = line.find(' ', at);
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

// Programs write the log beside themselves: an installer and its agent copy share one
// file, and lines that both write at the same time arrive whole; none is lost.
TEST(DebugLogPrograms, NamesAndTwoWritersAtOnce) {
    ScratchFolder folder;
    // File names ignore case: "x_setup.exe" needs a folder of its own.
    const std::string lower = folder.Path() + "lower\\";
    ASSERT_TRUE(CreateDirectoryA(lower.c_str(), nullptr));
    const std::string writer = TestKitProgram("logwriter.exe");
    // Setup.exe logs to X_Setup.log, and X_Setup.exe, which already has the prefix, logs to that
    // same file. The lower-case x_setup.exe does not count as prefixed and gets X_x_setup.log.
    const std::string installer = folder.Path() + "Setup.exe";
    const std::string agent = folder.Path() + "X_Setup.exe";
    const std::string other = lower + "x_setup.exe";
    for (const std::string& copy : {installer, agent, other})
        ASSERT_TRUE(CopyFileA(writer.c_str(), copy.c_str(), FALSE));

    constexpr int kLines = 10000;
    const std::string gate = "stub_loggate_" + UniqueTag();
    // A manual-reset event, so that one SetEvent releases both writers.
    KernelHandle start(CreateEventA(nullptr, TRUE, FALSE, gate.c_str()));
    KernelHandle ready(CreateSemaphoreA(nullptr, 0, 100, (gate + "_ready").c_str()));
    ASSERT_TRUE(start && ready);
    const std::string arguments = " " + std::to_string(kLines) + " ";
    RunningProgram first(installer, arguments + "Setup " + gate);
    RunningProgram second(agent, arguments + "X_Setup " + gate);
    // Both writers must stand at the gate before it opens; otherwise one could finish before the
    // other starts and the two would never compete for the file.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(WaitForSingleObject(ready.Get(), 20000), WAIT_OBJECT_0);
    SetEvent(start.Get());
    EXPECT_EQ(first.WaitExitCode(60000), 0);
    EXPECT_EQ(second.WaitExitCode(60000), 0);
    RunningProgram third(other, arguments + "x_setup");
    EXPECT_EQ(third.WaitExitCode(60000), 0);

    const size_t timeLength = LogTimeText(LocalNow()).size();
    const std::vector<std::string> shared = Lines(ReadFilePart(folder.Path() + "X_Setup.log"));
    std::vector<std::string> expected;
    for (const char* name : {"Setup", "X_Setup"})
        for (int n = 1; n <= kLines; ++n)
            expected.push_back(std::string(name) + " " + std::to_string(n));
    std::vector<std::string> messages;
    for (const std::string& line : shared)
        messages.push_back(LogMessage(line, timeLength));
    // Each writer's lines whole and in its own order, whatever the interleaving.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const std::string& a, const std::string& b) {
                         // Puts the agent's lines after the installer's and calls lines of one
                         // writer equal, so the stable sort keeps their order: "X_Setup 1", "Setup
                         // 1", "X_Setup 2" becomes "Setup 1", "X_Setup 1", "X_Setup 2".
                         return StartsWith("X_", a, false) < StartsWith("X_", b, false);
                     });
    EXPECT_EQ(messages.size(), expected.size()) << "lines lost or cut";
    EXPECT_EQ(messages, expected);

    const std::vector<std::string> own = Lines(ReadFilePart(lower + "X_x_setup.log"));
    ASSERT_EQ(own.size(), 1u * kLines);
    EXPECT_EQ(LogMessage(own.back(), timeLength), "x_setup 10000");
    // The subfolder is removed on its own because DeleteFiles leaves folders alone.
    RemoveTree(lower, true);
    DeleteFiles(folder.Path() + "*.*", true);
}
