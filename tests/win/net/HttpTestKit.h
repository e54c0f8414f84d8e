// Helpers of the HTTP client tests. The servers are started by the test driver
// (tests/harness/nginxhost.py run -- ...), which names them in the environment:
// STUB_HTTP_URL (nginx), STUB_HTTP_ODD_URL (our server of odd answers),
// STUB_HTTP_NOCONNECT_URL (a port that takes no connection) and STUB_HTTP_ROOT (the
// document root both serve, as a Windows path).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/StopRequest.h"

// The base URLs, without a trailing slash; empty when the driver did not set them.
std::string ServerUrl();
std::string OddServerUrl();
// A port whose connections are never answered (STUB_HTTP_NOCONNECT_URL).
std::string NoConnectUrl();
// A URL on a port of 127.0.0.1 where nothing listens, held for the whole run.
std::string RefusedUrl();

// The time every file put on the server carries unless a test sets another
// (2020-02-29 12:34:56 UTC), and its Last-Modified stamp as a DOS date-time.
inline constexpr SYSTEMTIME kServerTime = {2020, 2, 6, 29, 12, 34, 56, 0};
inline constexpr uint32_t kServerStamp = 0x505D645C;

// Writes `bytes` as the server's file `name` (a path below the document root with
// forward slashes; folders are made), last written at `utcTime`. False on failure.
bool PutServerFile(const std::string& name, const std::string& bytes,
                   const SYSTEMTIME& utcTime = kServerTime);

// `size` bytes that differ from place to place, so that a piece written twice, skipped
// or taken from the wrong offset shows; `seed` gives another sequence.
std::string Pattern(size_t size, uint32_t seed = 1);

// The whole content of `path`; empty when it cannot be read.
std::string FileBytes(const std::string& path);
// The names of the files in `folder` (with a trailing backslash), sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// One call of the progress callback.
struct ProgressCall {
    int mode;
    int minimum;
    int maximum;
    int position;
    int step;
    std::string text;
};

// The stop request that the tests' downloads look at.
StopRequest& DownloadStop();

// The progress callback of the tests: records every call, stops the download
// (DownloadStop) when the step numbered `AbortAtStep` (1-based, 0 for never) arrives,
// and runs the action of `RunAtStep` at its step.
class ProgressRecorder {
  public:
    ProgressRecorder();
    ~ProgressRecorder();
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    static void Callback(int mode, int minimum, int maximum, int position, int step,
                         const std::string& text);
    void AbortAtStep(int step) { abortAtStep_ = step; }
    void RunAtStep(int step, std::function<void()> action) {
        actionStep_ = step;
        action_ = std::move(action);
    }
    const std::vector<ProgressCall>& Calls() const { return calls_; }
    int Steps() const;

  private:
    static ProgressRecorder* current_;
    std::vector<ProgressCall> calls_;
    int abortAtStep_ = 0;
    int actionStep_ = 0;
    std::function<void()> action_;
};

// The memory disk that the test driver mounted for this program (nginxhost.py run
// --small-disk), with a trailing backslash; empty when there is none.
std::string SmallDisk();
// Fills the disk of `folder` with a file named `name`, to its last byte; false when
// the disk took less than it said it had.
bool FillDisk(const std::string& folder, const std::string& name);
