/*
 * Checks how the main window of a process is chosen, how messages are posted to it and how a
 * caller waits for a window to go. StartKit launches a tagged copy of the test program with a
 * described set of windows, and the kit writes the messages it receives to a log that LogHas
 * polls. Other tests create windows in the test process itself, to check owner chains, the limit
 * of the window table and the dispatching of messages during a wait.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "ProcessKit.h"
#include "support/TextSearch.h"
#include "support/win/ProcessWindows.h"
#include "support/win/Processes.h"

namespace {

class ProcessWindowsTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string kit = TestKitProgram("windowkit.exe");
        if (kit.empty()) GTEST_SKIP() << "STUB_TESTKIT_DIR not set";
        tag_ = UniqueTag();
        path_ = scratch_.Path() + "wkit" + tag_ + ".exe";
        log_ = scratch_.Path() + "requests.log";
        ASSERT_TRUE(CopyFileA(kit.c_str(), path_.c_str(), FALSE)) << path_;
    }

    // Window `name` of the kit as this test names it (unique among running tests).
    std::string Name(const char* name) const { return name + tag_; }

    // Starts the kit with windows given as "NAME[,visible][,title=T][,owner=NAME]",
    // where every NAME gets this test's tag; waits until the last one exists.
    std::unique_ptr<RunningProgram> StartKit(const std::vector<std::string>& windows) {
        std::string arguments = "--log \"" + log_ + "\"";
        for (const std::string& window : windows)
            arguments += " " + Tagged(window);
        auto program = std::make_unique<RunningProgram>(path_, arguments);
        EXPECT_TRUE(program->Started());
        // Takes the name up to the first comma, or the whole text when there is none:
        // "h3,owner=h2" gives "h3" and "k2" stays "k2". The list must not be empty. Waiting for
        // the last window alone relies on the kit creating them in the order given.
        const std::string last = windows.back().substr(0, windows.back().find(','));
        EXPECT_NE(WaitForKitWindow(Name(last.c_str())), nullptr);
        return program;
    }

    bool LogHas(const std::string& line) const {
        // The kit writes the log from another process, so the line may come late. Including the
        // line end keeps "7 -9" from matching a longer "7 -95".
        return WaitUntil([&] { return FileText(log_).find(line + "\r\n") != std::string::npos; });
    }

    ScratchFolder scratch_;
    std::string tag_;
    std::string path_;
    std::string log_;

  private:
    // Tags the window's own name and the name of its owner, and leaves the other parts as they
    // are. With tag T, "b,owner=owner" becomes "bT,owner=ownerT", while in
    // "main,visible,title=Main" only "main" changes.
    std::string Tagged(const std::string& window) const {
        std::string result;
        size_t start = 0;
        // For "h1" the only part ends at 2, start becomes 3 and the loop stops. The "<=" also lets
        // an empty last part through, so a trailing comma is kept.
        while (start <= window.size()) {
            size_t end = window.find(',', start);
            if (end == std::string::npos) end = window.size();
            std::string part = window.substr(start, end - start);
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            if (start == 0 || part.rfind("owner=", 0) == 0) part += tag_;
            result += (start == 0 ? "" : ",") + part;
            start = end + 1;
        }
        return result;
    }
};

TEST_F(ProcessWindowsTest, MainWindowIsTheBestScoredWindowOfTheProcess) {
    // The chain case tells two ways of counting apart. By direct owner, top and middle would own
    // one window each; only following the chain up to its head puts top ahead.
    struct Case {
        const char* what;
        std::vector<std::string> windows;
        const char* best;
    } cases[] = {
        {"visible titled against hidden untitled (3 against 0)",
         {"aux", "main,visible,title=Main"},
         "main"},
        {"owner of two windows against a visible titled one (8 against 3)",
         {"owner", "a,owner=owner", "b,owner=owner", "titled,visible,title=Titled"},
         "owner"},
        {"owner through a chain", {"top", "middle,owner=top", "bottom,owner=middle"}, "top"},
        {"a caption outranks visibility", {"shown,visible", "named,title=Named"}, "named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto program = StartKit(c.windows);
        const HWND main = FindMainWindow(path_, true);
        // The kit's class names contain the window name, so the class shows which window won, even
        // for one without a caption.
        EXPECT_EQ(ClassOf(main), "WindowKit." + Name(c.best));
        TerminateProcess(program->Handle(), 0);
        // Every case runs from the same path, so the old process must be gone before the next
        // search, or its windows could be found instead.
        program->WaitExitCode();
    }
}

TEST_F(ProcessWindowsTest, HiddenUntitledWindowsAreNeverChosen) {
    auto program = StartKit({"h1", "h2", "h3,owner=h2"});
    // The kit's own windows score 0 except h2 (owns h3). Without h3, none would be
    // chosen; whatever else the system gave the process (an input-method window) is
    // not one of ours.
    EXPECT_EQ(ClassOf(FindMainWindow(path_, true)), "WindowKit." + Name("h2"));
    // The second kit runs from the same path; with this one still alive, h2 could be chosen again
    // below.
    TerminateProcess(program->Handle(), 0);
    program->WaitExitCode();

    auto hidden = StartKit({"k1", "k2"});
    const HWND main = FindMainWindow(path_, true);
    EXPECT_NE(ClassOf(main), "WindowKit." + Name("k1"));
    EXPECT_NE(ClassOf(main), "WindowKit." + Name("k2"));
}

TEST_F(ProcessWindowsTest, NoProcessNoWindow) {
    // SetUp only copies the program, so at this point nothing runs from path_.
    EXPECT_EQ(FindMainWindow(path_, true), nullptr);
    EXPECT_EQ(FindMainWindow("", false), nullptr);
    EXPECT_FALSE(PostToProcess(path_, true, WM_USER, 0, 0));
    EXPECT_FALSE(CloseProcessWindow(path_, true));
    EXPECT_FALSE(QuitProcessWindow(path_, true));
}

TEST_F(ProcessWindowsTest, PostToProcessDeliversMessageAndParameters) {
    auto program = StartKit({"helper,visible", "post,visible,title=Post"});
    // LPARAM is signed and as wide as a pointer.
    EXPECT_TRUE(PostToProcess(path_, true, WM_USER + 101, 7, -9));
    // A log line holds the window, the message number, WPARAM and LPARAM. WM_USER is 1024, so with
    // tag T this looks for "postT 1125 7 -9". The window "helper" is visible but has no caption,
    // so "post" is the one to get the message.
    EXPECT_TRUE(LogHas(Name("post") + " " + std::to_string(WM_USER + 101) + " 7 -9"));
    EXPECT_FALSE(program->HasEnded());
}

TEST_F(ProcessWindowsTest, CloseProcessWindowClosesTheMainWindow) {
    auto program = StartKit({"close,visible,title=Close"});
    EXPECT_TRUE(CloseProcessWindow(path_, true));
    // 16 is WM_CLOSE; 15 and 255 are the WPARAM and LPARAM it arrived with.
    EXPECT_TRUE(LogHas(Name("close") + " 16 15 255"));
    EXPECT_EQ(program->WaitExitCode(), 0);
}

TEST_F(ProcessWindowsTest, QuitProcessWindowEndsTheMessageLoop) {
    auto program = StartKit({"quit,visible,title=Quit"});
    EXPECT_TRUE(QuitProcessWindow(path_, true));
    // A message loop usually returns the WPARAM of WM_QUIT as the exit code, here 15. The 0 in the
    // close test above shows the other way out.
    EXPECT_EQ(program->WaitExitCode(), 15);
    EXPECT_TRUE(LogHas("quit 18 15 255"));
}

TEST_F(ProcessWindowsTest, TopOwnerFollowsTheOwnerChain) {
    // Popup windows, because a child window would have a parent and not an owner.
    auto window = [](HWND owner) {
        return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    };
    const HWND top = window(nullptr);
    const HWND middle = window(top);
    const HWND bottom = window(middle);
    // A window without an owner gives null, not itself, so callers can tell the head of a chain
    // from an owned window.
    EXPECT_EQ(TopOwner(top), nullptr);
    EXPECT_EQ(TopOwner(middle), top);
    EXPECT_EQ(TopOwner(bottom), top);
    EXPECT_EQ(TopOwner(nullptr), nullptr);
    // Windows destroys owned windows along with their owner, so middle and bottom go too.
    DestroyWindow(top);
}

TEST_F(ProcessWindowsTest, CollectionKeepsTheFirst2001WindowsOfTheProcess) {
    // More top-level windows in this process than the table holds.
    std::vector<HWND> windows;
    for (int index = 0; index < TAnalizer::kCapacity + 20; ++index) {
        const HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                            nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr) << index;
        windows.push_back(window);
    }
    auto analizer = std::make_unique<TAnalizer>();
    CollectProcessWindows(*analizer, GetCurrentProcessId());
    // Collecting must stop exactly at the capacity, although at least 20 more windows exist.
    EXPECT_EQ(analizer->Count, TAnalizer::kCapacity);
    EXPECT_EQ(analizer->ProcessId, GetCurrentProcessId());
    for (int index = 0; index < analizer->Count; ++index) {
        DWORD owner = 0;
        GetWindowThreadProcessId(reinterpret_cast<HWND>(analizer->WindowHandles[index]), &owner);
        // Fatal, so that a bad table stops at its first wrong entry instead of reporting
        // thousands.
        ASSERT_EQ(owner, GetCurrentProcessId()) << index;
    }
    // Another process's windows are not collected.
    auto program = StartKit({"other,visible,title=Other"});
    // The same object is used again while still full from the first run. The count must start
    // over, or it could not be below 5.
    CollectProcessWindows(*analizer, program->Id());
    EXPECT_GE(analizer->Count, 1);
    // Leaves room for a few windows the system may add to the process.
    EXPECT_LT(analizer->Count, 5);
    for (HWND window : windows)
        DestroyWindow(window);
}

// A window of this thread that records that a message reached it.
std::atomic<bool> g_pumped{false};
LRESULT CALLBACK PumpedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Window procedures run on the thread that created the window, so a posted message gets here
    // only if the waiting test thread dispatches it.
    if (message == WM_USER + 7) g_pumped = true;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(ProcessWindowsTest, WaitWindowGoneWaitsForTheWindowAndPumpsMeanwhile) {
    auto program = StartKit({"wait,visible,title=Wait_" + tag_});
    const HWND target = KitWindow(Name("wait"));
    ASSERT_NE(target, nullptr);

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PumpedProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "StubWaitWindowTest";
    RegisterClassA(&windowClass);
    const HWND ours = CreateWindowExA(0, "StubWaitWindowTest", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    // The flag is global and would still be set if the test ran again in the same process.
    g_pumped = false;

    // Another thread posts to our window, and closes the target once our window has
    // seen that message (or after a deadline, so that a failure cannot hang the test).
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        PostMessageA(ours, WM_USER + 7, 0, 0);
        const DWORD start = GetTickCount();
        while (!g_pumped && GetTickCount() - start < 10000)
            Sleep(10);
        // Set before the close request is posted. The other way round, the window could vanish and
        // the wait return while the flag was still false.
        closed = true;
        PostMessageA(target, WM_CLOSE, 0, 0);
    });
    const std::string className = "WindowKit." + Name("wait");
    WaitWindowGone(className.c_str(), nullptr);
    // Read before the join: once the thread has ended the flag is always true and would prove
    // nothing.
    const bool closedBeforeReturn = closed;
    closer.join();
    EXPECT_TRUE(closedBeforeReturn);
    EXPECT_TRUE(g_pumped) << "messages were dispatched during the wait";
    EXPECT_EQ(FindWindowA(className.c_str(), nullptr), nullptr);
    DestroyWindow(ours);
}

TEST_F(ProcessWindowsTest, WaitWindowGoneMatchesClassAndTitle) {
    auto program = StartKit({"title,visible,title=Title_" + tag_});
    const std::string className = "WindowKit." + Name("title");
    const std::string title = "Title_" + tag_;
    // No window has this class with another title, nor this title with another class.
    WaitWindowGone(className.c_str(), "another title");
    WaitWindowGone("NoSuchClass", title.c_str());
    // Neither given: nothing to wait for.
    WaitWindowGone(nullptr, nullptr);
    // The wait below blocks this thread, so another one has to ask for the close. If the window is
    // gone before the wait begins, the wait has nothing left to match and returns too.
    std::thread closer([&] { PostMessageA(KitWindow(Name("title")), WM_CLOSE, 0, 0); });
    WaitWindowGone(nullptr, title.c_str());
    closer.join();
    EXPECT_EQ(FindWindowA(nullptr, title.c_str()), nullptr);
}

} // namespace
