#include "net/win/HttpClient.h"

#include <string_view>

#include "net/DownloadRate.h"
#include "net/DownloadSteps.h"
#include "net/ErrorPage.h"
#include "net/LastModified.h"
#include "net/RangeAnswer.h"
#include "net/ReadPace.h"
#include "net/win/InternetHandle.h"
#include "net/win/InternetSession.h"
#include "support/FilePaths.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "support/win/DebugOutput.h"
#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/FolderListing.h"
#include "support/win/Folders.h"
#include "support/win/MessagePump.h"
#include "support/win/SteadyClock.h"
#include "support/win/SystemError.h"

namespace {

constexpr char kQueryAgent[] = "HTTP_Connect_2";
constexpr char kDownloadAgent[] = "HTTP_Connect_3";
constexpr int kHttpOk = 200;
// Follows the URL in the text of an answer larger than the caller takes.
// One read every 2 ms, messages pumped before each; a stall is made up for 100 ms.
constexpr uint64_t kReadPeriodUs = 2000;
constexpr uint64_t kReadMaxLagUs = 100000;

// The rate of the running download (only one runs at a time).
DownloadRateText g_rate;

// A number header; `fallback` when the query fails.
DWORD NumberHeader(HINTERNET request, DWORD header, DWORD fallback) {
    DWORD value = fallback;
    DWORD length = sizeof(value);
    DWORD index = 0;
    if (!WinInet::HttpQueryInfoA(request, header | HTTP_QUERY_FLAG_NUMBER, &value, &length, &index))
        return fallback;
    return value;
}

// The first bytes of an answer's body, as many as the error-page check reads.
std::string AnswerStart(InternetSession& session, InternetHandle& request) {
    std::string start;
    while (start.size() < kErrorPageProbeSize) {
        const std::string_view data =
            session.Read(request, static_cast<uint32_t>(kErrorPageProbeSize - start.size()));
        if (data.empty()) break;
        start.append(data);
    }
    return start;
}

// The text of a URL that did not open: the stop's when the work was stopped.
std::string OpenFailure(const InternetSession& session, const std::string& url) {
    return session.Stopped() ? std::string(kDownloadAbortedText) : OpenFailureText(url);
}

std::string NotFoundText(const std::string& url) {
    return Concat(url, "<P><P>File Not Found !");
}

// The text for an answer with an error status: the not-found text when its body is a
// server's error page, else the text of a resource that is not there; the stop's when
// the work was stopped meanwhile.
std::string ErrorAnswerText(InternetSession& session, InternetHandle& request,
                            const std::string& url) {
    const std::string start = AnswerStart(session, request);
    if (session.Stopped()) return kDownloadAbortedText;
    return Check404Content(start, url, NotFoundText(url));
}

// The text of a disk that cannot take the download: the system's, and the file's name.
std::string DiskFullText(DWORD error, const std::string& target) {
    return Concat(ErrorCodeText(error), "<P><P>", target);
}

bool IsDiskFull(DWORD error) {
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// Deletes the partial files of other copies of the resource: every file named as
// `target` with a further extension. Not `target` itself, which the system's pattern
// "name.*" finds as well: an old target stays until a new one is complete.
[[gnu::noinline]] void DeleteOlderPartials(const std::string& target) {
    const std::string folder = target.substr(0, FolderPartLength(target));
    const std::string prefix = Concat(FileNamePart(target), ".");
    ForEachFound(Concat(target, ".*"), [&](const WIN32_FIND_DATAA& entry) {
        if (!IsFolderEntry(entry) && StartsWith(prefix, entry.cFileName, true))
            DeleteFileA(Concat(folder, entry.cFileName).c_str());
        return false;
    });
}

struct Body {
    int32_t size;         // announced by the server, above 0
    int64_t position;     // bytes of the resource present so far
    std::string partial;  // the file written to; empty for a download into memory
    std::string& content; // the memory download's bytes
    ProgressCallback callback;
    const StopRequest& stop;
    FileHandle file;      // the partial file, open at its end once data came
    DWORD writeError = 0; // why the partial file took no more
};

// Pumps messages before a read, and sleeps while the read is not due yet.
void PumpUntilDue(const ReadPace& pace) {
    for (;;) {
        const bool due = pace.WaitUs(SteadyMicroseconds()) == 0;
        PumpMessages(due ? 0 : 1);
        if (due) return;
    }
}

// Adds `data` to the partial file, which is opened at the first data. The file stays
// open for the rest of the download: what was written is the system's once each write
// returns, and a crash of this program loses none of it.
bool WriteToPartial(Body& body, std::string_view data) {
    if (!body.file) body.file = OpenForAppending(body.partial);
    if (body.file && WriteAll(body.file.Get(), data)) return true;
    body.writeError = GetLastError();
    return false;
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// Reads the answer to its end, or until the work is to stop or the partial file
// cannot take more (a gap would make the next attempt continue wrong bytes).
[[gnu::noinline]] void ReadBody(InternetSession& session, InternetHandle& request, Body& body) {
    const int32_t chunk = DownloadReadSize(body.size);
    ReadPace pace(kReadPeriodUs, kReadMaxLagUs, SteadyMicroseconds());
    for (;;) {
        PumpUntilDue(pace);
        pace.ReadMade(SteadyMicroseconds());
        const std::string_view data = session.Read(request, static_cast<uint32_t>(chunk));
        const DWORD read = static_cast<DWORD>(data.size());
        bool stored = true;
        if (read > 0) {
            if (body.partial.empty())
                body.content.append(data);
            else
                stored = WriteToPartial(body, data);
            body.position += read;
        }
        const std::string rate = g_rate.Update(false, body.size, body.position,
                                               static_cast<int32_t>(read), GetTickCount());
        if (read > 0 && body.callback) body.callback(1, 0, 0, 0, 0, rate);
        if (read == 0 || !stored || body.stop.WorkStopped()) return;
    }
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// Continues `body.partial` (`body.position` bytes) with the rest of the resource:
// asks for it with a Range header and keeps the answer in `request` when it is a 206
// for exactly those bytes of the same copy (Last-Modified `stamp`), or a 200 with the
// whole copy (then written from byte 0). True when `request` holds what to read, or
// nothing because the partial file is complete already; false when the partial file
// was discarded and the download must start over. An error status or a failed open
// sets `errorText` and keeps the partial file.
[[gnu::noinline]] bool ContinuePartial(InternetSession& session, const std::string& url,
                                       uint32_t stamp, InternetHandle& request, Body& body,
                                       std::string& errorText) {
    // The plain answer is closed first: some servers allow one connection per client.
    request.Reset();
    if (body.position == body.size) return true;
    request = session.OpenUrl(url, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE,
                              RangeRequestHeader(body.position));
    if (!request) {
        errorText = OpenFailure(session, url);
        return true;
    }
    const HINTERNET answer = request.Get();
    const DownloadAnswer kind =
        DownloadAnswerOf(HttpStatusOf(answer), HttpContentRange(answer), body.position, body.size);
    if (kind == DownloadAnswer::Refuse) {
        errorText = ErrorAnswerText(session, request, url);
        return true;
    }
    const bool sameCopy = HttpLastModifiedStamp(answer) == stamp;
    if (kind == DownloadAnswer::Continue && sameCopy) return true;
    DeleteFileA(body.partial.c_str());
    body.position = 0;
    if (kind == DownloadAnswer::Fresh && sameCopy && HttpContentLength(answer) == body.size)
        return true;
    request.Reset();
    return false;
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// False when the disk of the partial file has less room than the `bytes` still to come.
[[gnu::noinline]] bool RoomFor(const std::string& partial, int64_t bytes) {
    const double free = FolderFree(partial.substr(0, FolderPartLength(partial)));
    return free < 0 || free >= static_cast<double>(bytes);
}

// The download after the session is open; its error text.
std::string Download(InternetSession& session, HWND window, const std::string& url,
                     const std::string& target, std::string& content, ProgressCallback callback,
                     int64_t sizeLimit, const StopRequest& stop) {
    const DWORD flags = target.empty() ? INTERNET_FLAG_RELOAD : INTERNET_FLAG_RESYNCHRONIZE;
    // A partial file is continued in the first round only: a second round comes after
    // an answer that could not continue it, and starts from byte 0.
    for (int round = 0;; ++round) {
        InternetHandle request = session.OpenUrl(url, flags, {});
        if (!request) return OpenFailure(session, url);
        const bool ok = HttpStatusOf(request.Get()) == kHttpOk;
        const int32_t size = ok ? HttpContentLength(request.Get()) : -1;
        const uint32_t stamp = HttpLastModifiedStamp(request.Get());
        DebugPrintf("HTTP_DownloadFile_Incremental FileSize=%d  %s\r\n", size, url.c_str());
        if (!ok) return ErrorAnswerText(session, request, url);
        if (size <= 0) return NotFoundText(url);
        if (sizeLimit > 0 && size > sizeLimit) return Concat(url, kDownloadSizeErrorText);
        if (window) ShowWindow(window, SW_SHOW);

        Body body{size, 0, {}, content, callback, stop, {}};
        if (!target.empty()) {
            body.partial = PartialFileName(target, size, stamp);
            if (!PathExists(body.partial)) {
                DeleteOlderPartials(target);
            } else {
                body.position = static_cast<int64_t>(FileSizeOf(body.partial));
                if (body.position > size || (body.position > 0 && round > 0)) {
                    DeleteFileA(body.partial.c_str());
                    body.position = 0;
                } else if (body.position > 0) {
                    std::string errorText;
                    const bool goOn =
                        ContinuePartial(session, url, stamp, request, body, errorText);
                    if (!errorText.empty()) return errorText;
                    if (!goOn) continue;
                }
            }
        }

        if (!target.empty() && !RoomFor(body.partial, size - body.position)) {
            DeleteFileA(body.partial.c_str());
            return DiskFullText(ERROR_DISK_FULL, target);
        }

        const DownloadProgressSetup setup = DownloadProgressOf(size, body.position);
        const std::string rate = g_rate.Update(true, size, body.position, 0, GetTickCount());
        if (callback) callback(0, 0, setup.maximum, setup.position, 1, rate);
        if (request) ReadBody(session, request, body);
        request.Reset();
        body.file.Reset(); // closed before its size is checked and it takes its name
        // A full disk keeps no part of the download: the room goes back to the user.
        if (IsDiskFull(body.writeError)) {
            DeleteFileA(body.partial.c_str());
            return DiskFullText(body.writeError, target);
        }

        if (target.empty()) {
            if (static_cast<int64_t>(content.size()) != size) content.clear();
        } else if (FileSizeOf(body.partial) == static_cast<uint64_t>(size)) {
            DeleteFileA(target.c_str());
            MoveFileA(body.partial.c_str(), target.c_str());
        }
        return stop.WorkStopped() ? kDownloadAbortedText : "";
    }
}

} // namespace

bool InternetConnected(std::string& reason) {
    DWORD flags = 0;
    const bool connected = WinInet::InternetGetConnectedState(&flags, 0) != FALSE;
    reason = connected ? std::string() : LastErrorText();
    return connected;
}

bool InternetConnected() {
    DWORD flags = 0;
    return WinInet::InternetGetConnectedState(&flags, 0) != FALSE;
}

void HTTP_TouchUrl(const std::string& url, const StopRequest& stop) {
    InternetSession session(kQueryAgent, stop);
    if (session) session.OpenUrl(url, 0, {});
}

int32_t HTTP_GetFileSize(const std::string& url, const StopRequest& stop) {
    HTTP_TouchUrl(url, stop);
    InternetSession session(kQueryAgent, stop);
    if (!session) return -1;
    const InternetHandle request = session.OpenUrl(url, 0, {});
    if (!request) return -1;
    const int32_t size =
        HttpStatusOf(request.Get()) == kHttpOk ? HttpContentLength(request.Get()) : -1;
    DebugPrintf("HTTP_GetFileSize=%d  %s\r\n", size, url.c_str());
    return size;
}

int HttpStatusOf(HINTERNET request) {
    return static_cast<int>(NumberHeader(request, HTTP_QUERY_STATUS_CODE, 0));
}

int32_t HttpContentLength(HINTERNET request) {
    return static_cast<int32_t>(NumberHeader(request, HTTP_QUERY_CONTENT_LENGTH, 0xFFFFFFFF));
}

std::string HttpContentRange(HINTERNET request) {
    // A valid value ("bytes 0-1/2" with three 64-bit numbers) is far shorter.
    char value[128];
    DWORD length = sizeof(value) - 1;
    DWORD index = 0;
    if (!WinInet::HttpQueryInfoA(request, HTTP_QUERY_CONTENT_RANGE, value, &length, &index))
        return {};
    return std::string(value, length < sizeof(value) ? length : 0);
}

uint32_t HttpLastModifiedStamp(HINTERNET request) {
    SYSTEMTIME time = {};
    DWORD length = sizeof(time);
    DWORD index = 0;
    if (!WinInet::HttpQueryInfoA(request, HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME,
                                 &time, &length, &index))
        return 0;
    LocalDateTime when;
    when.year = time.wYear;
    when.month = time.wMonth;
    when.day = time.wDay;
    when.hour = time.wHour;
    when.minute = time.wMinute;
    when.second = time.wSecond;
    return DosDateTimeOf(when);
}

void HTTP_DownloadFile_Incremental(HWND window, const std::string& url,
                                   const std::string& targetFile, std::string& content,
                                   ProgressCallback callback, int64_t sizeLimit,
                                   const StopRequest& stop, std::string& errorText) {
    WaitPumping(100, 0);
    errorText.clear();
    content.clear();
    HTTP_TouchUrl(url, stop);
    {
        InternetSession session(kDownloadAgent, stop);
        if (!session)
            errorText = "Unable to initialize \"WinINet.dll\"";
        else
            errorText =
                Download(session, window, url, targetFile, content, callback, sizeLimit, stop);
    }
    if (!errorText.empty())
        DebugPrintf("%lu HTTP_DownloadFile_Incremental: %s\r\n", GetCurrentProcessId(),
                    errorText.c_str());
}

std::string OpenFailureText(std::string_view url) {
    return Concat("Unable to open Internet Connection <P>URL: ", url);
}

std::string Check404Page(const std::string& fileName, std::string_view content,
                         std::string_view url, std::string_view defaultText) {
    if (!fileName.empty() && PathExists(fileName))
        return Check404Content(ReadFilePart(fileName, kErrorPageProbeSize, 0), url, defaultText);
    return Check404Content(content, url, defaultText);
}
