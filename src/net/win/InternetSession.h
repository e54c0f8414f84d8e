// A WinINet session whose blocking calls - sending a request, reading its answer - run
// on a worker thread of the session while the calling (user-interface) thread pumps
// its messages and looks at a stop request: a slow or silent server freezes no window,
// and a close of the window ends the wait at once. The user-interface thread then
// closes the handles in use, which ends the worker's call on Windows; under Wine 8 the
// call goes on to the network time-out, and the worker ends by itself, later, with
// nothing of the caller's in its hands. Every request has the network time-outs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "net/win/InternetHandle.h"
#include "support/StopRequest.h"

// Connect, send and receive time-out of every Internet handle: 30 s. Windows' own
// default for sending and receiving, the longest silence that servers and proxies are
// used to; the connect time-out leaves the system its own retries of a connection on a
// slow line (21 s on Windows). Wine sets no receive time-out at all.
inline constexpr uint32_t kNetworkTimeoutMs = 30000;

// Test seam: the time-out of the handles opened from now on; 0 sets kNetworkTimeoutMs.
void SetNetworkTimeout(uint32_t ms);

// One HTTP request with its answer: the connection to the server (InternetConnectA)
// and the request sent on it (HttpOpenRequestA), which is closed first.
struct HttpRequest {
    InternetHandle connection;
    InternetHandle request;

    HttpRequest() = default;
    HttpRequest(HttpRequest&&) = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept {
        Reset();
        connection = std::move(other.connection);
        request = std::move(other.request);
        return *this;
    }
    ~HttpRequest() { Reset(); }

    explicit operator bool() const { return request.Valid(); }
    HINTERNET Get() const { return request.Get(); }
    void Reset() {
        request.Reset();
        connection.Reset();
    }
};

class InternetSession {
  public:
    // Opens a session (InternetOpenA, the system's proxy settings) named `agent`.
    InternetSession(const char* agent, const StopRequest& stop);
    ~InternetSession();
    InternetSession(const InternetSession&) = delete;
    InternetSession& operator=(const InternetSession&) = delete;

    explicit operator bool() const { return session_.Valid(); }

    // Sends a request of `method` ("GET", "HEAD") for the http or https `url` with the
    // HttpOpenRequestA `flags` (INTERNET_FLAG_SECURE is added for https; pass
    // INTERNET_FLAG_NO_AUTO_REDIRECT) and `headers` (CR LF terminated lines, or empty),
    // and waits for the answer's headers. A redirect that RedirectAllowed lets pass is
    // followed with the same request, kMaxRedirects in a row at most. Empty when the
    // URL is not an http or https one or cannot be opened, when a redirect is refused,
    // when the work is to stop, and after twice the network time-out for the whole
    // chain, whatever the system still waits for.
    HttpRequest Open(const char* method, const std::string& url, DWORD flags,
                     const std::string& headers);
    // InternetReadFile of up to `size` bytes (at most kLargestReadSize) of `request`:
    // what arrived, valid until the next call; empty at the end of the answer, when the
    // read fails, and when the work is to stop (then `request` is closed).
    std::string_view Read(HttpRequest& request, uint32_t size);
    // Closes `request`, whose answer may still hold bytes unread, and with it the
    // session (every later call fails), without waiting: WinINet reads the rest of an
    // answer before it lets go of it (Wine does, to use the connection again), which on
    // a fast line takes as long as the rest of the download would have. The worker
    // closes them and ends.
    void Discard(HttpRequest& request);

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
    // SteadyMicroseconds; 0 for none), `inUse` (when given) and the session then closed.
    bool Run(HttpRequest* inUse, uint64_t deadlineUs);

    const StopRequest& stop_;
    InternetHandle session_;
    Worker* worker_ = nullptr;
    bool stopped_ = false;
};
