#include "net/win/InternetSession.h"

#include "net/DownloadSteps.h"
#include "net/Redirects.h"
#include "net/win/HttpClient.h"
#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "support/win/SteadyClock.h"

namespace {

// The latest look at the stop request while a call runs; a close of the window is
// seen at once, as its message is handled here.
constexpr DWORD kStopLookMs = 100;

enum : LONG { kIdle, kCalling, kAbandoned };

uint32_t g_timeoutMs = 0;

DWORD TimeoutMs() {
    return g_timeoutMs ? g_timeoutMs : kNetworkTimeoutMs;
}

void SetTimeouts(HINTERNET handle) {
    DWORD ms = TimeoutMs();
    for (const DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                               INTERNET_OPTION_RECEIVE_TIMEOUT})
        WinInet::InternetSetOptionA(handle, option, &ms, sizeof(ms));
}

// A part of a URL split by InternetCrackUrlA, which points into the URL: null when the
// URL has none.
char* EndedPart(char* start, DWORD length) {
    if (!start || length == 0) return nullptr;
    start[length] = '\0';
    return start;
}

const char* NullWhenEmpty(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

void SetNetworkTimeout(uint32_t ms) {
    g_timeoutMs = ms;
}

// One call at a time, handed over through `go` and `done`. Once abandoned, the worker
// is its own: it closes what its call opened and what it was handed, and frees itself.
struct InternetSession::Worker {
    enum Call : uint8_t { kNothing, kOpen, kRead };

    KernelHandle go{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    KernelHandle done{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    volatile LONG state = kIdle;
    bool quit = false;
    // The call: a request of `method` for `url` on the session `handle`, or a read of
    // the request `handle` into `buffer`.
    Call call = kNothing;
    HINTERNET handle = nullptr;
    const char* method = nullptr;
    std::string url;
    std::string headers;
    DWORD flags = 0;
    DWORD size = 0;
    // Its result.
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    DWORD read = 0;
    // Closed, in this order, when the worker is let go: a request, its connection, the
    // session.
    HINTERNET handedOver[3] = {};
    char buffer[kLargestReadSize];
    // A redirect's Location, and the URL it makes.
    char location[INTERNET_MAX_URL_LENGTH];
    char next[INTERNET_MAX_URL_LENGTH];

    static DWORD WINAPI Main(void* parameter);
    // Sends the request for `url`, and for where the redirects that may be followed lead.
    void Open();
    void Send();
    void CloseOpened();
};

void InternetSession::Worker::Open() {
    for (int hop = 0;; ++hop) {
        Send();
        if (!request || !IsRedirectStatus(HttpStatusOf(request))) return;
        DWORD length = sizeof(location);
        DWORD index = 0;
        DWORD nextLength = sizeof(next);
        const bool follow =
            hop < kMaxRedirects &&
            WinInet::HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location, &length, &index) &&
            WinInet::InternetCombineUrlA(url.c_str(), location, next, &nextLength, ICU_NO_ENCODE) &&
            RedirectAllowed(url, next);
        CloseOpened();
        if (!follow) return;
        url = next;
    }
}

void InternetSession::Worker::Send() {
    connection = request = nullptr;
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof(parts);
    // Lengths without buffers: the parts are pointed at inside the URL.
    parts.dwHostNameLength = parts.dwUserNameLength = parts.dwPasswordLength =
        parts.dwUrlPathLength = 1;
    std::string parted = url;
    if (!WinInet::InternetCrackUrlA(parted.data(), 0, 0, &parts)) return;
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    if (!secure && parts.nScheme != INTERNET_SCHEME_HTTP) return;
    const std::string host(parts.lpszHostName, parts.dwHostNameLength);
    // A name and a password are ended in place, over the separator after each; the path
    // runs to the end, the query with it.
    char* const user = EndedPart(parts.lpszUserName, parts.dwUserNameLength);
    char* const password = EndedPart(parts.lpszPassword, parts.dwPasswordLength);
    connection = WinInet::InternetConnectA(handle, host.c_str(), parts.nPort, user, password,
                                           INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection) return;
    request = WinInet::HttpOpenRequestA(
        connection, method, parts.dwUrlPathLength ? parts.lpszUrlPath : nullptr, nullptr, nullptr,
        nullptr, flags | (secure ? INTERNET_FLAG_SECURE : 0), 0);
    // Wine takes a request's time-outs from the request's own handle, never from its
    // session: they are set before it connects.
    if (request) SetTimeouts(request);
    if (request && WinInet::HttpSendRequestA(request, NullWhenEmpty(headers),
                                             static_cast<DWORD>(headers.size()), nullptr, 0))
        return;
    CloseOpened();
}

void InternetSession::Worker::CloseOpened() {
    for (HINTERNET* opened : {&request, &connection}) {
        if (*opened) WinInet::InternetCloseHandle(*opened);
        *opened = nullptr;
    }
}

DWORD WINAPI InternetSession::Worker::Main(void* parameter) {
    Worker* worker = static_cast<Worker*>(parameter);
    for (;;) {
        WaitForSingleObject(worker->go.Get(), INFINITE);
        if (worker->quit) break;
        if (worker->call == kOpen) worker->Open();
        if (worker->call == kRead &&
            !WinInet::InternetReadFile(worker->handle, worker->buffer, worker->size, &worker->read))
            worker->read = 0;
        if (InterlockedExchange(&worker->state, kIdle) == kAbandoned) {
            if (worker->call == kOpen) worker->CloseOpened();
            for (const HINTERNET handle : worker->handedOver)
                if (handle) WinInet::InternetCloseHandle(handle);
            break;
        }
        SetEvent(worker->done.Get());
    }
    delete worker;
    ReleaseWinINet();
    return 0;
}

InternetSession::InternetSession(const char* agent, const StopRequest& stop)
    : stop_(stop),
      session_(WinInet::InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0)) {
    // Windows hands the session's time-outs down to its requests.
    if (session_) SetTimeouts(session_.Get());
}

InternetSession::~InternetSession() {
    if (!worker_) return;
    worker_->quit = true;
    SetEvent(worker_->go.Get());
}

bool InternetSession::Ready() {
    if (stop_.WorkStopped()) stopped_ = true;
    if (worker_ || stopped_ || !session_) return worker_ != nullptr && !stopped_;
    Worker* worker = new Worker;
    HoldWinINet();
    const HANDLE thread = worker->go && worker->done
                              ? CreateThread(nullptr, 0, Worker::Main, worker, 0, nullptr)
                              : nullptr;
    if (!thread) {
        delete worker;
        ReleaseWinINet();
        return false;
    }
    CloseHandle(thread);
    worker_ = worker;
    return true;
}

HttpRequest InternetSession::Open(const char* method, const std::string& url, DWORD flags,
                                  const std::string& headers) {
    HttpRequest opened;
    if (!Ready()) return opened;
    Worker& worker = *worker_;
    worker.call = Worker::kOpen;
    worker.handle = session_.Get();
    worker.method = method;
    worker.url = url;
    worker.headers = headers;
    worker.flags = flags;
    // Wine 8 leaves a connection that is never answered to the system's own retries
    // (over two minutes), and no option bounds the resolution of a name: an open gets
    // the time of a connection and of an answer's start, and no more.
    if (Run(nullptr, SteadyMicroseconds() + uint64_t{TimeoutMs()} * 2000)) {
        opened.connection.Reset(worker.connection);
        opened.request.Reset(worker.request);
    }
    return opened;
}

std::string_view InternetSession::Read(HttpRequest& request, uint32_t size) {
    if (!request || !Ready()) return {};
    Worker& worker = *worker_;
    worker.call = Worker::kRead;
    worker.handle = request.Get();
    worker.size = size < sizeof(worker.buffer) ? size : sizeof(worker.buffer);
    if (!Run(&request, 0)) return {};
    return std::string_view(worker.buffer, worker.read);
}

void InternetSession::Discard(HttpRequest& request) {
    if (!worker_) {
        request.Reset();
        return;
    }
    Worker& worker = *worker_;
    worker_ = nullptr;
    worker.call = Worker::kNothing;
    worker.handedOver[0] = request.request.Release();
    worker.handedOver[1] = request.connection.Release();
    worker.handedOver[2] = session_.Release();
    worker.state = kAbandoned;
    SetEvent(worker.go.Get());
}

bool InternetSession::Run(HttpRequest* inUse, uint64_t deadlineUs) {
    Worker& worker = *worker_;
    worker.state = kCalling;
    SetEvent(worker.go.Get());
    const HANDLE done = worker.done.Get();
    for (;;) {
        if (MsgWaitForMultipleObjects(1, &done, FALSE, kStopLookMs, QS_ALLINPUT) == WAIT_OBJECT_0)
            return true;
        PumpMessages(0);
        const bool stop = stop_.WorkStopped();
        if (!stop && (deadlineUs == 0 || SteadyMicroseconds() < deadlineUs)) continue;
        // A call that has just returned is taken: its `done` comes at once.
        if (InterlockedCompareExchange(&worker.state, kAbandoned, kCalling) == kCalling) {
            worker_ = nullptr;
            stopped_ = stop;
            if (inUse) inUse->Reset();
            session_.Reset();
            return false;
        }
    }
}
