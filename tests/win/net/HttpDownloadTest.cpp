/*
 * Runs HTTP_DownloadFile_Incremental and HTTP_GetFileSize against a live test server and checks
 * the resulting files, memory content, error texts and progress calls. A test puts a file with a
 * known date on the server, may lay out old or partial files in a scratch folder, downloads
 * through the fixture's Get, then lists what is left. A resumable download lives in a partial file
 * whose number is the size plus the server's date stamp, so many expectations follow from that
 * sum. The stop object outlives a single download, so it has to be restarted after an abort before
 * the next download can run.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HttpTestKit.h"
#include "ProcessKit.h"
#include "net/win/HttpClient.h"
#include "support/win/FileIO.h"
#include "support/win/SystemError.h"

namespace {

using Names = std::vector<std::string>;

// 500 bytes + kServerStamp, the number of a 500-byte file's partial file.
constexpr char kPartial500[] = ".1348298320";

// The error text expected when the failing answer carries an HTML page. The requested URL is
// inserted as it was passed in.
std::string NotFoundPageText(const std::string& url) {
    return "<B>404 File Not Found...</B><P><P>URL:  " + url +
           ".<P><P>Please make sure the file is available and access is allowed to this file.";
}

// Cuts a progress text down to the part a test can predict; what follows the byte counts is left
// unchecked. A text shorter than `length` comes back whole, so it shows up as a mismatch instead
// of an exception.
std::string Prefix(const std::string& text, size_t length) {
    return text.substr(0, length);
}

// A hidden window that a download may show: a child of a window that stays hidden, so
// that nothing appears on the screen (and Wine has no shown top-level window to take
// down at the end, which takes it seconds).
class HiddenWindow {
  public:
    HiddenWindow()
        : parent_(CreateWindowExA(0, "STATIC", "parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr)),
          window_(CreateWindowExA(0, "STATIC", "download", WS_CHILD, 0, 0, 10, 10, parent_, nullptr,
                                  GetModuleHandleA(nullptr), nullptr)) {}
    // Destroying the parent also destroys its child, so window_ needs no call of its own.
    ~HiddenWindow() { DestroyWindow(parent_); }
    // The object owns its window handles; a copy would destroy the same parent a second time.
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;
    HWND Get() const { return window_; }
    // Shown by its own style (its parent keeps it off the screen).
    bool Shown() const { return (GetWindowLongA(window_, GWL_STYLE) & WS_VISIBLE) != 0; }

  private:
    // Must stay declared before window_: members are initialised in this order, and window_ is
    // created as a child of parent_.
    HWND parent_;
    HWND window_;
};

// Gives each test its own scratch folder and content buffer. The server and the stop object are
// shared beyond the fixture, which is why file names are made unique and the stop is restarted on
// both sides of a test.
class Download : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing server gives
        // this one message instead of a failure for every download.
        ASSERT_FALSE(ServerUrl().empty())
            << "run through tests/harness/nginxhost.py run -- (ctest does)";
        DownloadStop().StartWork();
    }
    // A test may end with the stop still set by an abort; restarting here keeps it from reaching
    // whatever runs next in the process.
    void TearDown() override { DownloadStop().StartWork(); }

    // Puts `bytes` on the server as a file of a fresh name (in `folder`, "" or "x/");
    // the path part of its URL.
    std::string Serve(const std::string& bytes, const std::string& folder = "",
                      const SYSTEMTIME& time = kServerTime) {
        const std::string name = "file-" + UniqueTag() + ".bin";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a string.
        EXPECT_TRUE(PutServerFile(folder + name, bytes, time));
        // The folder is left out of the result: a caller that serves from "noranges/" puts that
        // part into the base URL itself.
        return "/" + name;
    }

    // The name is appended without a separator, so the folder's path has to end with one.
    std::string Target() const { return folder_.Path() + "Setup.exe"; }

    // Downloads `url` into `target` ("" for memory) with the recorder as callback,
    // taking no answer above `sizeLimit` bytes (0: any); the error text.
    std::string Get(const std::string& url, const std::string& target, HWND window = nullptr,
                    int64_t sizeLimit = 0, DownloadPace pace = kPacedReads) {
        // Starts with a text no test expects, so a download that succeeds without clearing the
        // error is caught by the comparison with "".
        std::string error = "left over";
        // The callback is a plain function without a recorder argument. Tests that look at
        // progress create a ProgressRecorder before calling Get; others call it with none alive.
        HTTP_DownloadFile_Incremental(window, url, target, content_, ProgressRecorder::Callback,
                                      sizeLimit, DownloadStop(), pace, error);
        return error;
    }

    void Put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileText(folder_.Path() + name, bytes)) << name;
    }

    ScratchFolder folder_;
    // Filled in advance so that tests can see it being emptied, both by failed downloads and by
    // those that go to a file.
    std::string content_ = "left over";
};

// Larger reads must not change the number of steps. The maximum fits the number of pieces rounded
// to the nearest whole, plus 1: 3,000,000 / 10,240 = 292.97 gives 293 + 1 = 294, while 300,000 /
// 10,240 = 29.3 gives 29 + 1 = 30.
TEST_F(Download, AtFullSpeedAWholeFileMakesTheSameProgressSteps) {
    const struct {
        size_t size;
        int maximum; // chunks + 1
        int steps;
    } cases[] = {
        {500, 11, 10},    {1, 2, 1},           {99, 12, 11},
        {300000, 30, 30}, {3000000, 294, 293}, // reads of up to 256 KiB
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes = Pattern(c.size, static_cast<uint32_t>(c.size));
        const std::string url = ServerUrl() + Serve(bytes);
        for (const bool toFile : {true, false}) {
            // A new window for each run, since one shown by the previous run would make the Shown
            // check pass without proof.
            const HiddenWindow window;
            ProgressRecorder progress;
            EXPECT_EQ(Get(url, toFile ? Target() : "", window.Get(), 0, kFullSpeed), "");
            EXPECT_EQ(toFile ? FileBytes(Target()) : content_, bytes);
            EXPECT_EQ(FilesIn(folder_.Path()), toFile ? Names{"Setup.exe"} : Names{});
            EXPECT_TRUE(window.Shown());
            DeleteFileA(Target().c_str());

            const std::vector<ProgressCall>& calls = progress.Calls();
            // The extra call is the set-up, at index 0; the steps follow from index 1.
            ASSERT_EQ(calls.size(), static_cast<size_t>(c.steps) + 1);
            EXPECT_EQ(calls[0].maximum, c.maximum);
            EXPECT_EQ(calls[0].position, 0);
            // The steps of a read carry the position after it.
            size_t done = 0;
            for (size_t i = 1; i < calls.size(); ++i) {
                const std::string& text = calls[i].text;
                // The text begins with "done/total", so the digits before the slash are the bytes
                // received so far.
                const size_t position = std::stoul(text.substr(0, text.find('/')));
                // Equal positions are allowed: one read of 256 KiB covers about 25 pieces of
                // 10,240 bytes, and its steps all report the same position.
                EXPECT_GE(position, done) << "step " << i;
                EXPECT_LE(position, c.size) << "step " << i;
                done = position;
            }
            EXPECT_EQ(done, c.size);
        }
    }
}

TEST_F(Download, AtFullSpeedAPartialFileIsContinuedAndAStopEndsTheReads) {
    const std::string bytes = Pattern(3000000, 9);
    const std::string url = ServerUrl() + Serve(bytes);
    // Built from a signed 32-bit stamp because the number in the name is signed. Here it is
    // 3,000,000 + 1,348,297,820 = 1,351,297,820.
    const std::string partial =
        "Setup.exe." + std::to_string(3000000 + static_cast<int32_t>(kServerStamp));
    // A true beginning of the served file, so the finished target matches only if the remaining
    // bytes are added at the right place.
    Put(partial, bytes.substr(0, 1000000));
    {
        ProgressRecorder progress;
        EXPECT_EQ(Get(url, Target(), nullptr, 0, kFullSpeed), "");
        EXPECT_EQ(FileBytes(Target()), bytes);
        ASSERT_FALSE(progress.Calls().empty());
        // Byte 1,000,000 is piece 98 of 293 (pieces of 10,240 bytes).
        EXPECT_EQ(progress.Calls()[0].position, 98);
        // 1,000,000 / 10,240 = 97.66 is rounded up to piece 98, which leaves 293 - 98 = 195 steps
        // to reach the end.
        EXPECT_EQ(progress.Steps(), 293 - 98);
    }
    DeleteFileA(Target().c_str());
    ProgressRecorder progress;
    progress.AbortAtStep(3);
    EXPECT_EQ(Get(url, Target(), nullptr, 0, kFullSpeed), "Download Aborted");
    // The read that made the third step was the last: the partial file holds it.
    EXPECT_EQ(FilesIn(folder_.Path()), Names{partial});
    const std::string kept = FileBytes(folder_.Path() + partial);
    // Only loose bounds are possible, because the size of a read at full speed is not fixed. What
    // matters is that the kept bytes are an exact beginning of the file, so that a later download
    // can continue them.
    EXPECT_GE(kept.size(), 2u * 10240);
    EXPECT_LT(kept.size(), bytes.size());
    EXPECT_EQ(kept, bytes.substr(0, kept.size()));
}

TEST_F(Download, RedirectsAreFollowedToHttpOnlyAndNotForEver) {
    const std::string bytes = Pattern(500);
    const std::string name = Serve(bytes);
    const struct {
        const char* what;
        std::string url;
        bool followed;
    } cases[] = {
        {"a relative Location", ServerUrl() + "/to/relative" + name, true},
        {"to another port", ServerUrl() + "/to/otherport" + name, true},
        {"to another host name", ServerUrl() + "/to/otherhost" + name, true},
        {"to an ftp URL", ServerUrl() + "/to/ftp" + name, false},
        {"to a file URL", ServerUrl() + "/to/file" + name, false},
        {"a loop", ServerUrl() + "/to/loop/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool toFile : {true, false}) {
            const std::string error = Get(c.url, toFile ? Target() : "");
            if (c.followed) {
                EXPECT_EQ(error, "");
                EXPECT_EQ(toFile ? FileBytes(Target()) : content_, bytes);
            } else {
                // The message names the URL that was asked for, not the place the server
                // redirected to.
                EXPECT_EQ(error, "Unable to open Internet Connection <P>URL: " + c.url);
                EXPECT_EQ(content_, "");
            }
            DeleteFileA(Target().c_str());
            // Checked after the target is deleted, so a partial file left by either outcome would
            // show here.
            EXPECT_EQ(FilesIn(folder_.Path()), Names{});
        }
        // The size query obeys the same redirect rules as the download and reports failure as -1.
        EXPECT_EQ(HTTP_GetFileSize(c.url, DownloadStop()), c.followed ? 500 : -1);
    }
}

TEST_F(Download, AServerThatRefusesHeadStillTellsTheSizeAndContinuesAPartial) {
    const std::string bytes = Pattern(500);
    const std::string url = OddServerUrl() + "/nohead" + Serve(bytes);
    // The size has to be found although this server refuses HEAD; the download below needs it too,
    // since the partial file's name contains it.
    EXPECT_EQ(HTTP_GetFileSize(url, DownloadStop()), 500);
    Put(std::string("Setup.exe") + kPartial500, bytes.substr(0, 200));
    ProgressRecorder progress;
    EXPECT_EQ(Get(url, Target()), "");
    EXPECT_EQ(FileBytes(Target()), bytes);
    ASSERT_FALSE(progress.Calls().empty());
    EXPECT_EQ(progress.Calls()[0].position, 4);
    EXPECT_EQ(progress.Steps(), 6);
}

TEST_F(Download, AWholeFileArrivesInTenthsWithItsProgressSteps) {
    const struct {
        size_t size;
        // A tenth of the size rounded down, but at least 1 and at most 10,240 bytes. For 99 bytes
        // that is 9, hence 11 reads; for 300,000 it would be 30,000 and is cut to 10,240.
        size_t chunk;
        int maximum; // chunks + 1
        int steps;
    } cases[] = {
        {500, 50, 11, 10},
        // A read size of at least one byte.
        {1, 1, 2, 1},
        {9, 1, 10, 9},
        {10, 1, 11, 10},
        {99, 9, 12, 11},
        // Pieces of 10240 bytes: 29 whole ones and 3040 bytes.
        {300000, 10240, 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes = Pattern(c.size, static_cast<uint32_t>(c.size));
        const std::string url = ServerUrl() + Serve(bytes);
        // An existing target must be replaced by the finished download, not continued or kept.
        Put("Setup.exe", "the old copy");
        const HiddenWindow window;
        ProgressRecorder progress;
        EXPECT_EQ(Get(url, Target(), window.Get()), "");
        EXPECT_EQ(FileBytes(Target()), bytes);
        EXPECT_EQ(FilesIn(folder_.Path()), Names{"Setup.exe"});
        EXPECT_TRUE(window.Shown());
        EXPECT_EQ(content_, "");

        const std::vector<ProgressCall>& calls = progress.Calls();
        ASSERT_EQ(calls.size(), static_cast<size_t>(c.steps) + 1);
        const ProgressCall& setup = calls[0];
        EXPECT_EQ(setup.mode, 0);
        EXPECT_EQ(setup.minimum, 0);
        EXPECT_EQ(setup.maximum, c.maximum);
        EXPECT_EQ(setup.position, 0);
        EXPECT_EQ(setup.step, 1);
        EXPECT_EQ(setup.text, "0/" + std::to_string(c.size) + " Bytes   ");
        for (size_t i = 1; i < calls.size(); ++i) {
            const ProgressCall& step = calls[i];
            // A step call carries no numbers besides its mode; the progress in bytes is found in
            // the text alone.
            EXPECT_EQ(
                (std::vector<int>{step.mode, step.minimum, step.maximum, step.position, step.step}),
                (std::vector<int>{1, 0, 0, 0, 0}));
            // The last piece may be short: for 300,000 bytes, 30 * 10,240 = 307,200 is limited to
            // 300,000.
            const std::string done = std::to_string(std::min(i * c.chunk, c.size)) + "/" +
                                     std::to_string(c.size) + " Bytes   ";
            EXPECT_EQ(Prefix(step.text, done.size()), done) << "step " << i;
        }
    }
}

TEST_F(Download, APartialFileIsContinuedWithTheMissingRange) {
    const std::string bytes = Pattern(500);
    const std::string url = ServerUrl() + Serve(bytes);
    Put(std::string("Setup.exe") + kPartial500, bytes.substr(0, 200));
    ProgressRecorder progress;
    EXPECT_EQ(Get(url, Target()), "");
    EXPECT_EQ(FileBytes(Target()), bytes);
    EXPECT_EQ(FilesIn(folder_.Path()), Names{"Setup.exe"});
    // Byte 200 is chunk 4 of 10; the 300 bytes left come in six reads.
    ASSERT_EQ(progress.Calls().size(), 7u);
    // The range still covers the whole file, not just the missing part; the resumed bytes appear
    // as the starting position.
    EXPECT_EQ(progress.Calls()[0].maximum, 11);
    EXPECT_EQ(progress.Calls()[0].position, 4);
    EXPECT_EQ(progress.Calls()[0].text, "200/500 Bytes   ");
    EXPECT_EQ(Prefix(progress.Calls()[1].text, 16), "250/500 Bytes   ");
}

TEST_F(Download, ACompletePartialFileIsRenamedWithoutReading) {
    const std::string bytes = Pattern(500);
    const std::string url = ServerUrl() + Serve(bytes);
    Put(std::string("Setup.exe") + kPartial500, bytes);
    ProgressRecorder progress;
    EXPECT_EQ(Get(url, Target()), "");
    EXPECT_EQ(FileBytes(Target()), bytes);
    EXPECT_EQ(FilesIn(folder_.Path()), Names{"Setup.exe"});
    // All 500 bytes are already there, so no read takes place and no step is reported.
    EXPECT_EQ(progress.Steps(), 0);
}

// The number in the name is size plus DOS date and time, as a signed 32-bit value. 0xFF9FBF7D is
// -6,307,971 when signed, and adding 500 gives -6,307,471. DOS dates begin in 1980, so the 1975
// file counts as 0 + 500.
TEST_F(Download, APartialFileIsNamedByTheSizeAndTheServersDate) {
    const struct {
        SYSTEMTIME time;
        const char* partial;
    } cases[] = {
        {kServerTime, kPartial500},
        // 500 + 0xFF9FBF7D wraps to a negative signed 32-bit number.
        {{2107, 12, 6, 31, 23, 59, 58, 0}, ".-6307471"},
        // A date with no DOS form counts as 0.
        {{1975, 5, 4, 1, 8, 0, 0, 0}, ".500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partial);
        const std::string bytes = Pattern(500);
        const std::string name = Serve(bytes, "", c.time);
        // The server stops after 100 bytes, which leaves the partial file behind so its name can
        // be read. A body cut short is not reported as an error.
        EXPECT_EQ(Get(OddServerUrl() + "/cut/100" + name, Target()), "");
        const std::string partial = std::string("Setup.exe") + c.partial;
        EXPECT_EQ(FilesIn(folder_.Path()), Names{partial});
        EXPECT_EQ(FileBytes(folder_.Path() + partial), bytes.substr(0, 100));
        // The next case expects its own partial file to be alone in the folder.
        DeleteFileA((folder_.Path() + partial).c_str());
    }
}

TEST_F(Download, ABodyCutShortLeavesThePartialAndTheOldTargetForTheNextAttempt) {
    const std::string bytes = Pattern(500);
    const std::string name = Serve(bytes);
    Put("Setup.exe", "the old copy");
    {
        ProgressRecorder progress;
        // The error text stays empty although the target was not renewed, so an empty text alone
        // does not prove that the new file has arrived.
        EXPECT_EQ(Get(OddServerUrl() + "/cut/200" + name, Target()), "");
        EXPECT_EQ(FileBytes(Target()), "the old copy");
        const std::string partial = std::string("Setup.exe") + kPartial500;
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        EXPECT_EQ(FilesIn(folder_.Path()), (Names{"Setup.exe", partial}));
        EXPECT_EQ(FileBytes(folder_.Path() + partial), bytes.substr(0, 200));
        EXPECT_EQ(progress.Steps(), 4);
    }
    // The same copy from a server that continues it.
    ProgressRecorder progress;
    // The URL differs from the first attempt, but size and date are the same, so the partial file
    // has the same name and is continued from 200 / 50 = piece 4.
    EXPECT_EQ(Get(ServerUrl() + name, Target()), "");
    EXPECT_EQ(FileBytes(Target()), bytes);
    EXPECT_EQ(FilesIn(folder_.Path()), Names{"Setup.exe"});
    ASSERT_FALSE(progress.Calls().empty());
    EXPECT_EQ(progress.Calls()[0].position, 4);
    EXPECT_EQ(progress.Steps(), 6);
}

TEST_F(Download, ANewCopyOnTheServerDeletesTheOldPartialsButNotTheTarget) {
    const std::string bytes = Pattern(500);
    const std::string url = ServerUrl() + Serve(bytes);
    Put("Setup.exe", "the old copy");
    // One less than the number for 500 bytes, as a 499-byte file of the same date would have.
    Put("Setup.exe.1348298319", Pattern(200, 2)); // a copy of another size
    Put("Setup.exe.500", Pattern(200, 3));        // a copy of another date
    Put("Setup.exe.bak", "a further extension");
    Put("setup.EXE.sig", "a further extension, other case");
    Put("Setup.exe2", "another name");
    Put("Other.exe.1", "another name");
    ASSERT_TRUE(CreateDirectoryA((folder_.Path() + "Setup.exe.dir").c_str(), nullptr));
    ProgressRecorder progress;
    EXPECT_EQ(Get(url, Target()), "");
    EXPECT_EQ(FileBytes(Target()), bytes);
    // Everything named "Setup.exe." plus an extension is gone, whatever its case and even if it
    // was no partial file, such as .bak and .sig. "Setup.exe2" has no dot after the name and
    // stays.
    EXPECT_EQ(FilesIn(folder_.Path()), (Names{"Other.exe.1", "Setup.exe", "Setup.exe2"}));
    // The directory matches the same pattern but must survive; removing it succeeds only if it is
    // still there.
    EXPECT_TRUE(RemoveDirectoryA((folder_.Path() + "Setup.exe.dir").c_str()));
    ASSERT_FALSE(progress.Calls().empty());
    EXPECT_EQ(progress.Calls()[0].position, 0);
    EXPECT_EQ(progress.Steps(), 10);
}

TEST_F(Download, AnAnswerThatDoesNotContinueThePartialStartsOverFromByteZero) {
    const struct {
        const char* what;
        std::string base;
        std::string folder;
    } cases[] = {
        {"ranges ignored: 200 with the whole file", ServerUrl() + "/noranges", "noranges/"},
        {"a 206 for other bytes", OddServerUrl() + "/otherrange", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Pattern(500);
        const std::string url = c.base + Serve(bytes, c.folder);
        // Bytes that are not the file's start: appending to them would spoil the file.
        Put(std::string("Setup.exe") + kPartial500, Pattern(200, 5));
        ProgressRecorder progress;
        EXPECT_EQ(Get(url, Target()), "");
        EXPECT_EQ(FileBytes(Target()), bytes);
        EXPECT_EQ(FilesIn(folder_.Path()), Names{"Setup.exe"});
        ASSERT_FALSE(progress.Calls().empty());
        // Starting at 0 with all 10 steps shows that none of the 200 wrong bytes were counted or
        // kept.
        EXPECT_EQ(progress.Calls()[0].position, 0);
        EXPECT_EQ(progress.Steps(), 10);
    }
}

TEST_F(Download, AnErrorStatusNeverBecomesAFile) {
    const std::string tag = UniqueTag();
    const struct {
        std::string url;
        bool htmlPage;
    } cases[] = {
        {ServerUrl() + "/missing-" + tag + ".exe", true},
        {ServerUrl() + "/status500/" + tag + ".exe", true},
        {OddServerUrl() + "/plain500/" + tag + ".exe", false},
    };
    Put("Setup.exe", "the old copy");
    Put("Setup.exe.bak", "a further extension");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The wording depends on whether the answer has an HTML page, not on the status: a 500
        // with a page gets the same "404" text as a missing file.
        const std::string expected =
            c.htmlPage ? NotFoundPageText(c.url) : c.url + "<P><P>File Not Found !";
        const HiddenWindow window;
        ProgressRecorder progress;
        EXPECT_EQ(Get(c.url, Target(), window.Get()), expected);
        // A failed request leaves the .bak file alone, unlike a successful download, which clears
        // such extensions away.
        EXPECT_EQ(FilesIn(folder_.Path()), (Names{"Setup.exe", "Setup.exe.bak"}));
        EXPECT_EQ(FileBytes(Target()), "the old copy");
        EXPECT_FALSE(window.Shown());
        EXPECT_TRUE(progress.Calls().empty());

        EXPECT_EQ(Get(c.url, ""), expected);
        EXPECT_EQ(content_, "");
    }
}

TEST_F(Download, WithoutAPositiveContentLengthTheFileIsNotFound) {
    const std::string name = Serve(Pattern(500));
    // Two answers that give no length and one for an empty file, whose length is 0. An empty
    // resource is therefore reported as not found.
    const std::string cases[] = {
        OddServerUrl() + "/nolength" + name,
        OddServerUrl() + "/chunked" + name,
        ServerUrl() + Serve(""),
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Get(url, Target()), url + "<P><P>File Not Found !");
        EXPECT_EQ(FilesIn(folder_.Path()), Names{});
        EXPECT_EQ(Get(url, ""), url + "<P><P>File Not Found !");
        EXPECT_EQ(content_, "");
    }
}

TEST_F(Download, ARefusedConnectionCannotBeOpened) {
    const std::string url = RefusedUrl();
    EXPECT_EQ(Get(url, Target()), "Unable to open Internet Connection <P>URL: " + url);
    EXPECT_EQ(FilesIn(folder_.Path()), Names{});
    EXPECT_EQ(Get(url, ""), "Unable to open Internet Connection <P>URL: " + url);
    EXPECT_EQ(content_, "");
}

TEST_F(Download, IntoMemoryNoFileIsWrittenAndOnlyAWholeResourceCounts) {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    // With an empty target, a partial file written by mistake would get a relative name and land
    // in the current directory. Making that the scratch folder lets the listing at the end reveal
    // it.
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
    const std::string bytes = Pattern(500);
    const std::string name = Serve(bytes);
    {
        ProgressRecorder progress;
        EXPECT_EQ(Get(ServerUrl() + name, ""), "");
        EXPECT_EQ(content_, bytes);
        EXPECT_EQ(progress.Steps(), 10);
    }
    EXPECT_EQ(Get(OddServerUrl() + "/cut/200" + name, ""), "");
    // An incomplete body is dropped from memory, yet the error text is empty as well, so a caller
    // has to look at the content to notice.
    EXPECT_EQ(content_, "");
    // Must happen before the test ends, because Windows does not remove a directory that is a
    // process's current one.
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(FilesIn(folder_.Path()), Names{});
}

TEST_F(Download, TheAbortFlagEndsTheDownloadAfterTheRead) {
    const std::string bytes = Pattern(500);
    const std::string url = ServerUrl() + Serve(bytes);
    const std::string partial = std::string("Setup.exe") + kPartial500;
    {
        ProgressRecorder progress;
        progress.AbortAtStep(3);
        EXPECT_EQ(Get(url, Target()), "Download Aborted");
        EXPECT_EQ(progress.Steps(), 3);
        EXPECT_EQ(FilesIn(folder_.Path()), Names{partial});
        // The piece whose step raised the stop is still written: 3 * 50 = 150 bytes.
        EXPECT_EQ(FileBytes(folder_.Path() + partial), bytes.substr(0, 150));
    }
    // The stop stays set after an abort; without this the next download would end early too.
    DownloadStop().StartWork();
    {
        ProgressRecorder progress;
        EXPECT_EQ(Get(url, Target()), "");
        EXPECT_EQ(FileBytes(Target()), bytes);
        EXPECT_EQ(FilesIn(folder_.Path()), Names{"Setup.exe"});
        ASSERT_FALSE(progress.Calls().empty());
        EXPECT_EQ(progress.Calls()[0].position, 3);
    }
    // An abort at the last read still keeps the complete file.
    DeleteFileA(Target().c_str());
    DownloadStop().StartWork();
    {
        ProgressRecorder progress;
        progress.AbortAtStep(10);
        EXPECT_EQ(Get(url, Target()), "Download Aborted");
        // The tenth step brings the last byte, so the file is complete and gets its final name
        // even though the call reports an abort.
        EXPECT_EQ(FileBytes(Target()), bytes);
        EXPECT_EQ(FilesIn(folder_.Path()), Names{"Setup.exe"});
    }
    DownloadStop().StartWork();
    {
        ProgressRecorder progress;
        progress.AbortAtStep(2);
        EXPECT_EQ(Get(url, ""), "Download Aborted");
        // Memory content cannot be resumed later, so an aborted download leaves nothing there.
        EXPECT_EQ(content_, "");
    }
}

// The announced length decides, and a limit equal to it is accepted. The longer answer announces
// 500 + 500 = 1000 bytes, so a limit of 999 refuses it although the file itself has only 500.
TEST_F(Download, AnAnswerLargerThanTheLimitIsRefusedBeforeItsBody) {
    const std::string bytes = Pattern(500);
    const std::string name = Serve(bytes);
    const std::string plain = ServerUrl() + name;
    // 500 bytes announced more than the file has, and never sent.
    const std::string longer = OddServerUrl() + "/longer/500" + name;
    const struct {
        std::string url;
        int64_t limit;
        bool taken;
    } cases[] = {
        {plain, 499, false},  {plain, 500, true},   {plain, 0, true},
        {longer, 500, false}, {longer, 999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.url << " limit " << c.limit);
        for (const bool toFile : {true, false}) {
            const HiddenWindow window;
            ProgressRecorder progress;
            const std::string error = Get(c.url, toFile ? Target() : "", window.Get(), c.limit);
            if (c.taken) {
                EXPECT_EQ(error, "");
                EXPECT_EQ(toFile ? FileBytes(Target()) : content_, bytes);
                DeleteFileA(Target().c_str());
                // The checks below describe a refusal and would fail for an accepted download.
                continue;
            }
            EXPECT_EQ(error, c.url + "<P><P>Download file size error");
            EXPECT_EQ(FilesIn(folder_.Path()), Names{});
            EXPECT_EQ(content_, "");
            EXPECT_FALSE(window.Shown());
            EXPECT_TRUE(progress.Calls().empty());
        }
    }
}

// Downloads onto the memory disk of the test driver (1 MiB).
class FullDisk : public Download {
  protected:
    void SetUp() override {
        Download::SetUp();
        const std::string disk = SmallDisk();
        // Skipping in SetUp also keeps the test body from running, so a machine without the disk
        // reports a skip and not a failure.
        if (disk.empty()) GTEST_SKIP() << "no memory disk (only root may mount one)";
        disk_ = disk + "d-" + UniqueTag() + "\\";
        ASSERT_TRUE(CreateDirectoryA(disk_.c_str(), nullptr));
    }
    std::string DiskTarget() const { return disk_ + "Setup.exe"; }
    // Disk errors name the target path after the system's text, where the other failures name the
    // URL.
    std::string DiskFullText() const {
        return ErrorCodeText(ERROR_DISK_FULL) + "<P><P>" + DiskTarget();
    }

    std::string disk_; // a folder on the disk, with a trailing backslash
};

TEST_F(FullDisk, ADownloadThatDoesNotFitIsNotStarted) {
    // 2 << 20 is 2,097,152 bytes, twice the size of the disk, so the lack of room is known from
    // the announced length before any body is read.
    const std::string url = ServerUrl() + Serve(Pattern(2 << 20));
    // A partial file of the same copy: the rest would not fit either, and its room
    // goes back to the user.
    const std::string partial =
        "Setup.exe." + std::to_string((2 << 20) + static_cast<int32_t>(kServerStamp));
    ASSERT_TRUE(WriteFileText(disk_ + partial, "x"));
    ProgressRecorder progress;
    EXPECT_EQ(Get(url, DiskTarget()), DiskFullText());
    // Even the one-byte partial file that matches this copy is deleted.
    EXPECT_EQ(FilesIn(disk_), Names{});
    EXPECT_TRUE(progress.Calls().empty());
}

TEST_F(FullDisk, ADiskThatFillsUpStopsTheDownloadAndKeepsNoPartial) {
    // Small enough to pass the check for room at the start, so the shortage appears while the body
    // is being written.
    const std::string bytes = Pattern(300000);
    const std::string url = ServerUrl() + Serve(bytes);
    ASSERT_TRUE(WriteFileText(DiskTarget(), "the old copy"));
    ProgressRecorder progress;
    // Another program takes the rest of the disk after the second piece.
    progress.RunAtStep(2, [&] { EXPECT_TRUE(FillDisk(disk_, "filler")); });
    EXPECT_EQ(Get(url, DiskTarget()), DiskFullText());
    // The list is in byte order, where capitals come before small letters. The partial file is
    // gone, unlike after an abort or a cut connection.
    EXPECT_EQ(FilesIn(disk_), (Names{"Setup.exe", "filler"}));
    EXPECT_EQ(FileBytes(DiskTarget()), "the old copy");
    // Two steps before the disk was filled and one more for the piece that followed.
    EXPECT_EQ(progress.Steps(), 3);
}

} // namespace
