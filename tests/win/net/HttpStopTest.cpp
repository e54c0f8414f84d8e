// Servers that are slow, silent, or that announce more than they send: while the
// client waits, this thread goes on handling its messages; a stop ends the wait at
// once; what nobody stops ends at the network time-out.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "HttpTestKit.h"
#include "ProcessKit.h"
#include "net/win/HttpClient.h"
#include "net/win/InternetSession.h"
#include "support/win/SteadyClock.h"

namespace {

// A stop must end the wait well before the network time-out (30 s) would: this long
// leaves room for a loaded machine.
constexpr uint64_t kPromptlyUs = 10000000;

// A thread timer of 100 ms that counts its ticks, which only a thread that handles its
// messages sees, and stops the download (DownloadStop) at tick `stopAt` (0: never).
class Ticker {
  public:
    explicit Ticker(int stopAt) {
        stopAt_ = stopAt;
        ticks_ = 0;
        stoppedAtUs_ = 0;
        id_ = SetTimer(nullptr, 0, 100, Tick);
    }
    ~Ticker() { KillTimer(nullptr, id_); }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    static int Ticks() { return ticks_; }
    // Microseconds from the stop to now.
    static uint64_t SinceStopUs() { return SteadyMicroseconds() - stoppedAtUs_; }

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (++ticks_ != stopAt_) return;
        stoppedAtUs_ = SteadyMicroseconds();
        DownloadStop().StopWork();
    }
    static int stopAt_;
    static int ticks_;
    static uint64_t stoppedAtUs_;
    UINT_PTR id_;
};
int Ticker::stopAt_ = 0;
int Ticker::ticks_ = 0;
uint64_t Ticker::stoppedAtUs_ = 0;

class SlowServer : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(ServerUrl().empty())
            << "run through tests/harness/nginxhost.py run -- (ctest does)";
        DownloadStop().StartWork();
    }
    void TearDown() override {
        DownloadStop().StartWork();
        SetNetworkTimeout(0);
    }

    // A fresh file of `bytes` on the server; the path part of its URL.
    std::string Serve(const std::string& bytes) {
        const std::string name = "slow-" + UniqueTag() + ".bin";
        EXPECT_TRUE(PutServerFile(name, bytes));
        return "/" + name;
    }
    std::string SilentUrl() const { return OddServerUrl() + "/silent/" + UniqueTag() + ".bin"; }

    // Downloads `url` into Setup.exe of the scratch folder, or into memory; the error.
    std::string Get(const std::string& url, bool toFile, DownloadPace pace = kPacedReads) {
        std::string error = "left over";
        HTTP_DownloadFile_Incremental(nullptr, url, toFile ? folder_.Path() + "Setup.exe" : "",
                                      content_, nullptr, 0, DownloadStop(), pace, error);
        return error;
    }
    // The one file of the scratch folder; empty when there are none or several.
    std::string OnlyFile() const {
        const std::vector<std::string> names = FilesIn(folder_.Path());
        return names.size() == 1 ? names[0] : std::string();
    }

    ScratchFolder folder_;
    std::string content_;
};

TEST_F(SlowServer, AStopEndsTheWaitAtOnceWhereverItWaits) {
    const std::string bytes = Pattern(500);
    const struct {
        const char* what;
        std::string url;
        bool toFile;
        // What the partial file holds afterwards; none when empty.
        std::string partial;
    } cases[] = {
        {"no connection made", NoConnectUrl() + "/x.bin", true, ""},
        {"no answer to the request", SilentUrl(), true, ""},
        {"no answer, into memory", SilentUrl(), false, ""},
        // A read of 50 bytes at one byte a second.
        {"one byte a second", OddServerUrl() + "/drip" + Serve(bytes), true, ""},
        // The file arrives; the read after it waits for the 500 bytes announced more.
        {"more announced than sent", OddServerUrl() + "/longer/500" + Serve(bytes), true, bytes},
    };
    for (const auto& c : cases) {
        for (const DownloadPace pace : {kPacedReads, kFullSpeed}) {
            SCOPED_TRACE(testing::Message()
                         << c.what << (pace == kFullSpeed ? ", full speed" : ""));
            const Ticker ticker(5);
            EXPECT_EQ(Get(c.url, c.toFile, pace), "Download Aborted");
            EXPECT_LT(Ticker::SinceStopUs(), kPromptlyUs);
            EXPECT_GE(Ticker::Ticks(), 5);
            EXPECT_EQ(content_, "");
            if (c.partial.empty()) {
                EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{});
            } else if (pace == kPacedReads) {
                ASSERT_NE(OnlyFile(), "");
                EXPECT_EQ(FileBytes(folder_.Path() + OnlyFile()), c.partial);
            } else if (!OnlyFile().empty()) {
                // A read at full speed waits for its whole size: what came in a read
                // that the stop ended is not kept.
                const std::string kept = FileBytes(folder_.Path() + OnlyFile());
                EXPECT_EQ(kept, c.partial.substr(0, kept.size()));
            }
            if (!OnlyFile().empty()) DeleteFileA((folder_.Path() + OnlyFile()).c_str());
            DownloadStop().StartWork();
        }
    }
    // The size query as well.
    const Ticker ticker(5);
    EXPECT_EQ(HTTP_GetFileSize(SilentUrl(), DownloadStop()), -1);
    EXPECT_LT(Ticker::SinceStopUs(), kPromptlyUs);
}

TEST_F(SlowServer, WhatNobodyStopsEndsAtTheNetworkTimeOut) {
    SetNetworkTimeout(1500);
    const std::string bytes = Pattern(500);
    const std::string silent = SilentUrl();
    const std::string unconnected = NoConnectUrl() + "/x.bin";
    const std::string longer = OddServerUrl() + "/longer/500" + Serve(bytes);
    const struct {
        const char* what;
        std::string url;
        bool toFile;
        std::string error;
        std::string partial;
    } cases[] = {
        // Wine leaves it to the system's retries of the connection (over two minutes).
        {"no connection made", unconnected, true,
         "Unable to open Internet Connection <P>URL: " + unconnected, ""},
        {"no answer to the request", silent, true,
         "Unable to open Internet Connection <P>URL: " + silent, ""},
        {"no answer, into memory", silent, false,
         "Unable to open Internet Connection <P>URL: " + silent, ""},
        // A body cut short: the file's bytes stay for the next attempt.
        {"more announced than sent", longer, true, "", bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Never stops: its ticks show the messages handled while the client waits.
        const Ticker ticker(0);
        const uint64_t startUs = SteadyMicroseconds();
        EXPECT_EQ(Get(c.url, c.toFile), c.error);
        // The time-outs of 1.5 s, not the system's own.
        EXPECT_LT(SteadyMicroseconds() - startUs, kPromptlyUs * 2);
        EXPECT_GE(Ticker::Ticks(), 5);
        EXPECT_EQ(content_, "");
        if (c.partial.empty()) {
            EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{});
        } else {
            ASSERT_NE(OnlyFile(), "");
            EXPECT_EQ(FileBytes(folder_.Path() + OnlyFile()), c.partial);
        }
    }
    EXPECT_EQ(HTTP_GetFileSize(silent, DownloadStop()), -1);
    EXPECT_EQ(HTTP_GetFileSize(unconnected, DownloadStop()), -1);
}

TEST_F(SlowServer, TheLibraryStaysLoadedWhileAStoppedCallIsStillInIt) {
    SetNetworkTimeout(2000);
    {
        const Ticker ticker(3);
        ASSERT_EQ(Get(SilentUrl(), false), "Download Aborted");
    }
    // Under Wine the stopped call goes on to its time-out: its code must still be there
    // when it returns.
    UnloadWinINet();
    EXPECT_NE(GetModuleHandleA("wininet.dll"), nullptr);
    // Once it has returned, the library goes at the next unload.
    EXPECT_TRUE(WaitUntil([] {
        UnloadWinINet();
        return GetModuleHandleA("wininet.dll") == nullptr;
    }));
}

} // namespace
