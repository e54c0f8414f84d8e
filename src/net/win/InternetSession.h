// A WinINet session whose blocking calls - opening a URL, reading its answer - run on
// a worker thread of the session while the calling (user-interface) thread pumps its
// messages and looks at a stop request: a slow or silent server freezes no window, and
// a close of the window ends the wait at once. The user-interface thread then closes
// the handles in use, which ends the worker's call on Windows; under Wine 8 the call
// goes on to the network time-out, and the worker ends by itself, later, with nothing
// of the caller's in its hands. Every handle of the session has the network time-outs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "net/win/InternetHandle.h"
#include "support/StopRequest.h"

// Connect, send and receive time-out of every Internet handle: 30 s. Windows' own
// default for sending and receiving, the longest silence that servers and proxies are
// used to; the connect time-out leaves the system its own retries of a connection on a
// slow line (21 s on Windows). Wine sets no receive time-out at all.
inline constexpr uint32_t kNetworkTimeoutMs = 30000;

// Test seam: the time-out of the handles opened from now on; 0 sets kNetworkTimeoutMs.
void SetNetworkTimeout(uint32_t ms);

class InternetSession {
  public:
    // Opens a session (InternetOpenA, the system's proxy settings) named `agent`.
    InternetSession(const char* agent, const StopRequest& stop);
    ~InternetSession();
    InternetSession(const InternetSession&) = delete;
    InternetSession& operator=(const InternetSession&) = delete;

    explicit operator bool() const { return session_.Valid(); }

    // InternetOpenUrlA of `url` with `flags` and `headers` (CR LF terminated lines, or
    // empty); empty when the URL cannot be opened or the work is to stop, and after
    // twice the network time-out, whatever the system still waits for.
    InternetHandle OpenUrl(const std::string& url, DWORD flags, const std::string& headers);
    // InternetReadFile of up to `size` bytes (at most kDownloadBufferSize) of `request`:
    // what arrived, valid until the next call; empty at the end of the answer, when the
    // read fails, and when the work is to stop (then `request` is closed).
    std::string_view Read(InternetHandle& request, uint32_t size);

    // A stop ended a call (or came before one): every later call fails at once. (A call
    // past its deadline ends the session as well.)
    bool Stopped() const { return stopped_; }

  private:
    struct Worker;
    // The worker, started when missing; false when the work is to stop (from then on)
    // or no worker can be had.
    bool Ready();
    // Hands the prepared call to the worker and waits for it, pumping messages; false
    // when the work is to stop or the call is still running at `deadlineUs` (of
    // SteadyMicroseconds; 0 for none), `inUse` and the session then closed.
    bool Run(InternetHandle& inUse, uint64_t deadlineUs);

    const StopRequest& stop_;
    InternetHandle session_;
    Worker* worker_ = nullptr;
    bool stopped_ = false;
};
