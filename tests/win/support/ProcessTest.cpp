/*
 * Checks process lookup, killing and waiting against real processes that run from a private copy
 * of a test program. SetUp makes the copy under a tagged file name, Start launches it and waits
 * for its window, and the tests then look for it by path or file name, in places through PSAPI and
 * ToolHelp in turn. The path and file name in the fixture tie these steps together, so a test that
 * moves the file before starting it has to update path_ first.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "ProcessKit.h"
#include "support/TextSearch.h"
#include "support/win/ProcessLists.h"
#include "support/win/ProcessWindows.h"
#include "support/win/Processes.h"

namespace {

// A private copy of the window kit, so that only this test's processes carry its name.
class ProcessTest : public testing::Test {
  protected:
    void SetUp() override {
        // An empty result means the kit is not configured. The skip leaves SetUp here and gtest
        // then leaves out the test body, so no test runs with an empty path_.
        const std::string kit = TestKitProgram("windowkit.exe");
        if (kit.empty()) GTEST_SKIP() << "STUB_TESTKIT_DIR not set";
        tag_ = UniqueTag();
        fileName_ = "kit" + tag_ + ".exe";
        path_ = scratch_.Path() + fileName_;
        ASSERT_TRUE(CopyFileA(kit.c_str(), path_.c_str(), FALSE)) << path_;
    }

    // Starts the copy with one visible titled window named `window`; waits for it.
    std::unique_ptr<RunningProgram> Start(const std::string& window,
                                          const std::string& extra = "") {
        // With window "lifeT" and extra "--life 3000" the arguments are "lifeT,visible,title=lifeT
        // --life 3000".
        auto program = std::make_unique<RunningProgram>(path_, window + ",visible,title=" + window +
                                                                   " " + extra);
        EXPECT_TRUE(program->Started());
        // Callers look for the process or its window at once, so the window has to exist before
        // this returns. The check is not a fatal one because gtest allows those only in functions
        // that return void.
        EXPECT_NE(WaitForKitWindow(window), nullptr) << window;
        return program;
    }

    // Each test gets a new fixture, hence its own folder and tag. The folder outlives the
    // programs, which are locals of the test body.
    ScratchFolder scratch_;
    std::string tag_;
    std::string fileName_;
    std::string path_;
};

// Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a present
// count of 0x10 give 0x20, that is 32 ms.
uint32_t ElapsedSince(DWORD start) {
    return GetTickCount() - start;
}

TEST_F(ProcessTest, FindsTheProgramByPathQuotedPathAndFileName) {
    auto program = Start("find" + tag_);
    const DWORD id = program->Id();
    for (ProcessLister lister : {ProcessLister::Psapi, ProcessLister::ToolHelp}) {
        SCOPED_TRACE(lister == ProcessLister::Psapi ? "PSAPI" : "ToolHelp");
        EXPECT_EQ(FindProcessWith(lister, fileName_, false), id);
        // Outer blanks and letter case must not matter to either lister.
        EXPECT_EQ(FindProcessWith(lister, "  " + UpperCaseAscii(fileName_) + " ", false), id);
        // An id of 0 stands for "not found"; an empty name must give that and not match some
        // arbitrary process.
        EXPECT_EQ(FindProcessWith(lister, "", false), 0u);
        EXPECT_EQ(FindProcessWith(lister, scratch_.Path() + "other.exe", false), 0u);
    }
    // Only PSAPI knows the full path on this system family (ToolHelp's "full path" is
    // the file name here, so that even a full-path search matches a bare name).
    EXPECT_EQ(FindProcessWith(ProcessLister::Psapi, fileName_, true), 0u);
    EXPECT_EQ(FindProcessWith(ProcessLister::Psapi, path_, true), id);
    EXPECT_EQ(FindProcessWith(ProcessLister::Psapi, UpperCaseAscii(path_), true), id);
    EXPECT_EQ(FindProcess(path_, true), id);

    EXPECT_TRUE(IsProcessRunning(path_));
    EXPECT_TRUE(IsProcessRunning("\"" + path_ + "\""));
    EXPECT_TRUE(IsProcessRunning(" \"" + fileName_ + "\" "));
    EXPECT_FALSE(IsProcessRunning(scratch_.Path() + "other.exe"));

    // A bare name finds the window only when the file name may match.
    EXPECT_EQ(FindMainWindow(fileName_, true), nullptr);
    EXPECT_EQ(FindMainWindow(fileName_, false), KitWindow("find" + tag_));
    EXPECT_EQ(FindMainWindow(path_, true), KitWindow("find" + tag_));
}

TEST_F(ProcessTest, PathThatNoLongerExistsStillMatchesByFullPathAndFileName) {
    auto program = Start("gone" + tag_);
    // A running program's file can be renamed; the process keeps its old path.
    const std::string moved = scratch_.Path() + "moved" + tag_ + ".exe";
    ASSERT_TRUE(MoveFileA(path_.c_str(), moved.c_str()));
    // With the old path gone from the disk, the searches below can succeed only through what the
    // system recorded for the process.
    ASSERT_EQ(GetFileAttributesA(path_.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FindProcess(path_, true), program->Id());
    EXPECT_EQ(FindProcess(fileName_, false), program->Id());
    EXPECT_EQ(FindProcess(moved, true), 0u);
    // A file name is no full path, however it ends.
    EXPECT_EQ(FindProcess("C:\\elsewhere\\" + fileName_, false), 0u);
}

TEST_F(ProcessTest, ShortFormOfThePathFindsTheProgram) {
    const std::string longPath = scratch_.Path() + "kit " + tag_ + " with a long name.exe";
    ASSERT_TRUE(MoveFileA(path_.c_str(), longPath.c_str()));
    // Start launches path_, so it must name the moved file by then.
    path_ = longPath;
    char shortPath[MAX_PATH];
    ASSERT_GT(GetShortPathNameA(longPath.c_str(), shortPath, MAX_PATH), 0u);
    // Without a short name the two paths would be equal and the test would prove nothing.
    ASSERT_NE(std::string(shortPath), longPath) << "the system made no short name";
    auto program = Start("short" + tag_);
    EXPECT_EQ(FindProcess(shortPath, true), program->Id());
    EXPECT_EQ(FindProcess(longPath, true), program->Id());
}

TEST_F(ProcessTest, LastOfTwoCopiesInTheSystemListWins) {
    auto first = Start("first" + tag_);
    auto second = Start("second" + tag_);
    // Gives the program whose id stands further back in the list: for the order {4, second, 80,
    // first} it is the first program. Both ids must be present, or the comparison means nothing.
    auto later = [&](const std::vector<DWORD>& order) {
        auto a = std::find(order.begin(), order.end(), first->Id());
        auto b = std::find(order.begin(), order.end(), second->Id());
        EXPECT_TRUE(a != order.end() && b != order.end());
        return a > b ? first.get() : second.get();
    };

    // Read once both programs run. The expected match comes from the list's own order, not from
    // which program was started first.
    RunningProgram* expected = later(ProcessIdList());
    EXPECT_EQ(FindProcessWith(ProcessLister::Psapi, path_, true), expected->Id());
    // The two copies share a path but not a window name, so the window tells which process was
    // chosen.
    EXPECT_EQ(FindMainWindow(path_, true),
              KitWindow((expected == first.get() ? "first" : "second") + tag_));

    // The snapshot may list processes in another order than PSAPI, so the expected program is
    // worked out again from it.
    std::vector<DWORD> snapshotOrder;
    for (const SnapshotProcess& process : ProcessSnapshot())
        snapshotOrder.push_back(process.processId);
    EXPECT_EQ(FindProcessWith(ProcessLister::ToolHelp, fileName_, false),
              later(snapshotOrder)->Id());
}

TEST_F(ProcessTest, ProcessListsHoldRunningProcessesOnly) {
    std::vector<DWORD> ids = ProcessIdList();
    EXPECT_NE(std::find(ids.begin(), ids.end(), GetCurrentProcessId()), ids.end());
    EXPECT_TRUE(IsProcessIdAlive(GetCurrentProcessId()));

    auto program = Start("list" + tag_);
    const DWORD id = program->Id();
    EXPECT_TRUE(IsProcessIdAlive(id));
    bool inSnapshot = false;
    for (const SnapshotProcess& process : ProcessSnapshot())
        if (process.processId == id) {
            inSnapshot = true;
            // A snapshot entry may carry the bare file name or the full path; both are accepted.
            EXPECT_TRUE(SameTextTrimmed(process.exeFile, fileName_) ||
                        SameTextTrimmed(process.exeFile, path_))
                << process.exeFile;
        }
    EXPECT_TRUE(inSnapshot);
    const auto image = ProcessImageOf(id);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(SameTextTrimmed(image->fullPath, path_)) << image->fullPath;
    EXPECT_TRUE(SameTextTrimmed(image->baseName, fileName_)) << image->baseName;

    ASSERT_TRUE(TerminateProcess(program->Handle(), 0));
    ASSERT_GE(program->WaitExitCode(), 0);
    // Polled, because the id may stay known to the system for a moment after the exit.
    EXPECT_TRUE(WaitUntil([&] { return !IsProcessIdAlive(id); }));
    EXPECT_FALSE(ProcessImageOf(id).has_value());
}

TEST_F(ProcessTest, KillProcessEndsTheProgramAndTheWaitReturnsOnceItIsGone) {
    for (ProcessLister lister : {ProcessLister::Psapi, ProcessLister::ToolHelp}) {
        SCOPED_TRACE(lister == ProcessLister::Psapi ? "PSAPI" : "ToolHelp");
        auto program = Start("kill" + tag_);
        EXPECT_FALSE(KillProcess(fileName_, true)) << "a bare name with full path only";
        EXPECT_FALSE(program->HasEnded());
        ASSERT_TRUE(KillProcess(path_, true));
        const DWORD start = GetTickCount();
        WaitProcessGoneWith(lister, "\"" + path_ + "\"", 30000);
        // A return after the 30 second limit would look the same to the caller, so the elapsed
        // time shows that the end of the process caused it.
        EXPECT_LT(ElapsedSince(start), 15000u) << "returned long before the time limit";
        EXPECT_TRUE(program->HasEnded());
        EXPECT_EQ(program->WaitExitCode(0), 0);
        EXPECT_FALSE(IsProcessRunning(path_));
        EXPECT_FALSE(KillProcess(path_, true)) << "nothing left to end";
    }
}

TEST_F(ProcessTest, WaitForAProgramThatDoesNotRunEndsAfterTheFirstLook) {
    // PSAPI looks once after a second; ToolHelp waits one more round first.
    struct Case {
        ProcessLister lister;
        uint32_t atLeastMs;
    } cases[] = {{ProcessLister::Psapi, 1000}, {ProcessLister::ToolHelp, 2000}};
    for (const Case& c : cases) {
        const DWORD start = GetTickCount();
        WaitProcessGoneWith(c.lister, path_, 0);
        const uint32_t elapsed = ElapsedSince(start);
        // The 50 ms allow for the coarse tick count: 960 measured against 1000 still passes, since
        // 960 + 50 is 1010.
        EXPECT_GE(elapsed + 50, c.atLeastMs);
        EXPECT_LT(elapsed, c.atLeastMs + 4000);
    }
}

TEST_F(ProcessTest, WaitWithoutLimitLastsAsLongAsTheProgramRuns) {
    // The kit ends by itself after its life time.
    auto program = Start("life" + tag_, "--life 3000");
    const DWORD start = GetTickCount();
    WaitProcessGone(path_, 0);
    EXPECT_TRUE(program->HasEnded());
    EXPECT_EQ(program->WaitExitCode(0), 3);
    // Less than the 3000 ms of life, because part of it has passed by the time Start has seen the
    // window and the clock is read.
    EXPECT_GE(ElapsedSince(start), 2000u);
}

TEST_F(ProcessTest, WaitEndsAtItsTimeLimitWhileTheProgramRuns) {
    auto program = Start("limit" + tag_);
    const DWORD start = GetTickCount();
    WaitProcessGone(fileName_, 2500);
    const uint32_t elapsed = ElapsedSince(start);
    EXPECT_GE(elapsed, 2500u);
    EXPECT_LT(elapsed, 8000u);
    EXPECT_FALSE(program->HasEnded());
}

TEST_F(ProcessTest, WaitDispatchesMessagesWhileItWaits) {
    auto program = Start("pump" + tag_);
    // A timer of this thread fires only when its messages are dispatched.
    static std::atomic<int> ticks{0};
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    WaitProcessGone(path_, 1500);
    KillTimer(nullptr, timer);
    // In 1500 ms a 100 ms timer could fire about 15 times; asking for 3 leaves room for a slow
    // machine.
    EXPECT_GE(ticks.load(), 3);
}

} // namespace
