// The test kit's stand-in product answers the agent's ways of stopping a program as its
// mode says, found and stopped through the kernel's own process and window functions.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "ProcessKit.h"
#include "support/win/ProcessWindows.h"
#include "support/win/Processes.h"

namespace {

class TestProductTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string kit = TestKitProgram("testproduct.exe");
        if (kit.empty()) GTEST_SKIP() << "STUB_TESTKIT_DIR not set";
        path_ = scratch_.Path() + "product" + UniqueTag() + ".exe";
        log_ = scratch_.Path() + "product.log";
        ASSERT_TRUE(CopyFileA(kit.c_str(), path_.c_str(), FALSE)) << path_;
    }

    // Started in `mode`, once the kernel finds its main window.
    std::unique_ptr<RunningProgram> Start(const char* mode) {
        auto program = std::make_unique<RunningProgram>(path_, "\"" + log_ + "\" " + mode);
        EXPECT_TRUE(program->Started());
        EXPECT_TRUE(WaitUntil([&] { return FindMainWindow(path_, true) != nullptr; }));
        return program;
    }

    bool LogHas(const std::string& line) const {
        return WaitUntil([&] { return FileText(log_).find(line + "\r\n") != std::string::npos; });
    }

    static std::string Event(const char* event, const RunningProgram& program) {
        return std::string(event) + " " + std::to_string(program.Id());
    }

    // The product took a request and is still there: its window answers a sent message
    // (which it handles only after the posted request before it) and still exists.
    bool StillThere(const RunningProgram& program) const {
        const HWND window = FindMainWindow(path_, true);
        DWORD_PTR answer = 0;
        return window &&
               SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer) &&
               !program.HasEnded() && IsProcessRunning(path_);
    }

    ScratchFolder scratch_;
    std::string path_;
    std::string log_;
};

TEST_F(TestProductTest, CloseModeEndsOnWmClose) {
    auto product = Start("close");
    EXPECT_TRUE(CloseProcessWindow(path_, true));
    EXPECT_EQ(product->WaitExitCode(), 0);
    EXPECT_TRUE(LogHas(Event("WM_CLOSE", *product)));
    EXPECT_TRUE(LogHas(Event("end", *product)));
    EXPECT_FALSE(IsProcessRunning(path_));
}

TEST_F(TestProductTest, QuitModeIgnoresWmCloseAndEndsOnWmQuit) {
    auto product = Start("quit");
    EXPECT_TRUE(CloseProcessWindow(path_, true));
    EXPECT_TRUE(LogHas(Event("WM_CLOSE", *product)));
    EXPECT_TRUE(StillThere(*product));
    EXPECT_TRUE(QuitProcessWindow(path_, true));
    // The request's wParam comes back as the exit code.
    EXPECT_EQ(product->WaitExitCode(), 15);
    EXPECT_TRUE(LogHas(Event("WM_QUIT", *product)));
    EXPECT_TRUE(LogHas(Event("end", *product)));
}

TEST_F(TestProductTest, KillModeSurvivesBothRequestsAndEndsOnlyByTermination) {
    auto product = Start("kill");
    EXPECT_TRUE(CloseProcessWindow(path_, true));
    EXPECT_TRUE(QuitProcessWindow(path_, true));
    EXPECT_TRUE(LogHas(Event("WM_CLOSE", *product)));
    EXPECT_TRUE(LogHas(Event("WM_QUIT", *product)));
    EXPECT_TRUE(StillThere(*product));
    EXPECT_TRUE(KillProcess(path_, true));
    WaitProcessGone(path_, 20000);
    EXPECT_FALSE(IsProcessRunning(path_));
    EXPECT_EQ(product->WaitExitCode(), 0);
    EXPECT_EQ(FileText(log_).find(Event("end", *product)), std::string::npos);
}

TEST_F(TestProductTest, EveryStartAppendsItsLineWithItsCommandLine) {
    auto first = Start("close");
    auto second = std::make_unique<RunningProgram>(path_, "\"" + log_ + "\" kill");
    const std::string arguments = " \"" + path_ + "\" \"" + log_ + "\" ";
    EXPECT_TRUE(LogHas(Event("start", *second) + arguments + "kill"));
    EXPECT_EQ(FileText(log_).find(Event("start", *first) + arguments + "close\r\n"), 0u);
    // A bad command line starts nothing.
    RunningProgram bad(path_, "\"" + log_ + "\" stop");
    EXPECT_EQ(bad.WaitExitCode(), 2);
}

} // namespace
