#include "net/win/InternetSession.h"

#include "net/DownloadSteps.h"
#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "support/win/SteadyClock.h"

namespace {

// The latest look at the stop request while a call runs; a close of the window is
// seen at once, as its message is handled here.
constexpr DWORD kStopLookMs = 100;
// The status callback is called only for calls with a context: any value but 0.
constexpr DWORD_PTR kStatusContext = 1;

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

// Wine takes a request's send and receive time-outs from the request's own handle,
// never from its session: they are set as the handle is made, before it connects.
void CALLBACK OnStatus(HINTERNET, DWORD_PTR, DWORD status, void* information, DWORD) {
    if (status == INTERNET_STATUS_HANDLE_CREATED && information)
        SetTimeouts(reinterpret_cast<HINTERNET>(
            static_cast<const INTERNET_ASYNC_RESULT*>(information)->dwResult));
}

} // namespace

void SetNetworkTimeout(uint32_t ms) {
    g_timeoutMs = ms;
}

// One call at a time, handed over through `go` and `done`. Once abandoned, the worker
// is its own: it closes what its call opened and frees itself.
struct InternetSession::Worker {
    KernelHandle go{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    KernelHandle done{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    volatile LONG state = kIdle;
    bool quit = false;
    // The call: an open of `url` on the session `handle`, or a read of the request
    // `handle` into `buffer`.
    bool open = false;
    HINTERNET handle = nullptr;
    std::string url;
    std::string headers;
    DWORD flags = 0;
    DWORD size = 0;
    // Its result.
    HINTERNET opened = nullptr;
    DWORD read = 0;
    char buffer[kDownloadBufferSize];

    static DWORD WINAPI Main(void* parameter);
    void Call();
};

void InternetSession::Worker::Call() {
    if (open) {
        opened = WinInet::InternetOpenUrlA(
            handle, url.c_str(), headers.empty() ? nullptr : headers.c_str(),
            static_cast<DWORD>(headers.size()), flags, kStatusContext);
        return;
    }
    read = 0;
    if (!WinInet::InternetReadFile(handle, buffer, size, &read)) read = 0;
}

DWORD WINAPI InternetSession::Worker::Main(void* parameter) {
    Worker* worker = static_cast<Worker*>(parameter);
    for (;;) {
        WaitForSingleObject(worker->go.Get(), INFINITE);
        if (worker->quit) break;
        worker->Call();
        if (InterlockedExchange(&worker->state, kIdle) == kAbandoned) {
            if (worker->open && worker->opened) WinInet::InternetCloseHandle(worker->opened);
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
    if (!session_) return;
    // Windows hands the session's time-outs down to its requests.
    SetTimeouts(session_.Get());
    WinInet::InternetSetStatusCallbackA(session_.Get(), OnStatus);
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

InternetHandle InternetSession::OpenUrl(const std::string& url, DWORD flags,
                                        const std::string& headers) {
    if (!Ready()) return InternetHandle();
    Worker& worker = *worker_;
    worker.open = true;
    worker.handle = session_.Get();
    worker.url = url;
    worker.headers = headers;
    worker.flags = flags;
    worker.opened = nullptr;
    // Wine 8 leaves a connection that is never answered to the system's own retries
    // (over two minutes), and no option bounds the resolution of a name: an open gets
    // the time of a connection and of an answer's start, and no more.
    if (!Run(session_, SteadyMicroseconds() + uint64_t{TimeoutMs()} * 2000))
        return InternetHandle();
    return InternetHandle(worker.opened);
}

std::string_view InternetSession::Read(InternetHandle& request, uint32_t size) {
    if (!request || !Ready()) return {};
    Worker& worker = *worker_;
    worker.open = false;
    worker.handle = request.Get();
    worker.size = size < sizeof(worker.buffer) ? size : sizeof(worker.buffer);
    if (!Run(request, 0)) return {};
    return std::string_view(worker.buffer, worker.read);
}

bool InternetSession::Run(InternetHandle& inUse, uint64_t deadlineUs) {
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
            inUse.Reset();
            session_.Reset();
            return false;
        }
    }
}
