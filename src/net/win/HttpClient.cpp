#include "net/win/HttpClient.h"

#include <climits>
#include <optional>
#include <string_view>

#include "net/DownloadRate.h"
#include "net/DownloadSteps.h"
#include "net/ErrorPage.h"
#include "net/LastModified.h"
#include "net/RangeAnswer.h"
#include "net/ReadPace.h"
#include "net/ReadSizer.h"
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
constexpr int kHttpPartial = 206;
// No answer is written to the system's cache (Wine writes every one there, though it
// never serves from it), and the session follows redirects itself (Redirects.h).
constexpr DWORD kRequestFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
// Paced reads: one every 2 ms, messages pumped before each; a stall is made up for 100 ms.
constexpr uint64_t kReadPeriodUs = 2000;
constexpr uint64_t kReadMaxLagUs = 100000;
// Reads at full speed pump messages between them at most this often: a read pumps
// them as they come while it waits, and under Wine every pump is a call to the server.
constexpr uint32_t kFullSpeedPumpMs = 20;

// The rate of the running download (only one runs at a time).
DownloadRateText g_rate;

// What the headers of a resource tell.
struct ResourceHeaders {
    bool answered = false; // a server answered
    int32_t size = -1;     // its size when it answered 200 with one (or a 206 for a range)
    uint32_t stamp = 0;    // its Last-Modified stamp
};

// A number header; `fallback` when the query fails.
DWORD NumberHeader(HINTERNET request, DWORD header, DWORD fallback) {
    DWORD value = fallback;
    DWORD length = sizeof(value);
    DWORD index = 0;
    if (!WinInet::HttpQueryInfoA(request, header | HTTP_QUERY_FLAG_NUMBER, &value, &length, &index))
        return fallback;
    return value;
}

// The headers of `url` alone (see the header).
ResourceHeaders HeadersOf(const std::string& url, const StopRequest& stop) {
    ResourceHeaders found;
    InternetSession session(kQueryAgent, stop);
    if (!session) return found;
    HttpRequest answer = session.Open("HEAD", url, INTERNET_FLAG_RELOAD | kRequestFlags, {});
    int status = answer ? HttpStatusOf(answer.Get()) : 0;
    // Refused: not allowed (405), not known (501), or forbidden (403: a URL signed
    // for a GET alone, as a storage service's download links are).
    if (status == 403 || status == 405 || status == 501)
        answer =
            session.Open("GET", url, INTERNET_FLAG_RELOAD | kRequestFlags, "Range: bytes=0-0\r\n");
    if (!answer) return found;
    found.answered = true;
    const HINTERNET request = answer.Get();
    status = HttpStatusOf(request);
    if (status == kHttpOk) found.size = HttpContentLength(request);
    if (status == kHttpPartial) {
        const std::optional<ContentRange> range = ParseContentRange(HttpContentRange(request));
        if (range && range->first == 0 && range->complete <= INT32_MAX)
            found.size = static_cast<int32_t>(range->complete);
    }
    found.stamp = HttpLastModifiedStamp(request);
    // A GET answered by a server that ignores the range holds the whole resource.
    session.Discard(answer);
    return found;
}

// The first bytes of an answer's body, as many as the error-page check reads.
std::string AnswerStart(InternetSession& session, HttpRequest& request) {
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
std::string ErrorAnswerText(InternetSession& session, HttpRequest& request,
                            const std::string& url) {
    const std::string start = AnswerStart(session, request);
    session.Discard(request);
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
    DownloadPace pace;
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
// cannot take more (a gap would make the next attempt continue wrong bytes). True
// when the answer came to its end.
[[gnu::noinline]] bool ReadBody(InternetSession& session, HttpRequest& request, Body& body) {
    const bool paced = body.pace == kPacedReads;
    ReadPace pace(kReadPeriodUs, kReadMaxLagUs, SteadyMicroseconds());
    ReadSizer sizer;
    for (;;) {
        if (paced) {
            PumpUntilDue(pace);
            pace.ReadMade(SteadyMicroseconds());
        } else {
            PumpMessagesAtMostEvery(kFullSpeedPumpMs);
        }
        const uint64_t startUs = SteadyMicroseconds();
        const std::string_view data = session.Read(
            request, paced ? static_cast<uint32_t>(DownloadReadSize(body.size)) : sizer.Next());
        sizer.ReadTook(SteadyMicroseconds() - startUs);
        const DWORD read = static_cast<DWORD>(data.size());
        const int64_t before = body.position;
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
        if (read > 0 && body.callback) {
            int64_t steps = paced ? 1 : DownloadStepsBetween(body.size, before, body.position);
            for (; steps > 0; --steps)
                body.callback(1, 0, 0, 0, 0, rate);
        }
        if (read == 0) return true;
        if (!stored || body.stop.WorkStopped()) return false;
    }
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// False when the disk of the partial file has less room than the `bytes` still to come.
[[gnu::noinline]] bool RoomFor(const std::string& partial, int64_t bytes) {
    const double free = FolderFree(partial.substr(0, FolderPartLength(partial)));
    return free < 0 || free >= static_cast<double>(bytes);
}

void TraceSize(int32_t size, const std::string& url) {
    DebugPrintf("HTTP_DownloadFile_Incremental FileSize=%d  %s\r\n", size, url.c_str());
}

// Gives the partial file the target's name once it holds the whole resource.
void RenameWhenComplete(const Body& body, const std::string& target) {
    if (FileSizeOf(body.partial) != static_cast<uint64_t>(body.size)) return;
    DeleteFileA(target.c_str());
    MoveFileA(body.partial.c_str(), target.c_str());
}

// The download after the headers were asked for (`known`); its error text.
std::string Download(HWND window, const std::string& url, const std::string& target,
                     std::string& content, ProgressCallback callback, int64_t sizeLimit,
                     const StopRequest& stop, DownloadPace pace, ResourceHeaders known) {
    const DWORD flags =
        kRequestFlags | (target.empty() ? INTERNET_FLAG_RELOAD : INTERNET_FLAG_RESYNCHRONIZE);
    // A second round comes after an answer that could not continue the partial file,
    // and starts from byte 0.
    for (;;) {
        InternetSession session(kDownloadAgent, stop);
        if (!session) return "Unable to initialize \"WinINet.dll\"";
        Body body{known.size, 0, {}, content, callback, stop, pace, {}};
        if (known.size > 0) {
            if (sizeLimit > 0 && known.size > sizeLimit) {
                TraceSize(known.size, url);
                return Concat(url, kDownloadSizeErrorText);
            }
            if (!target.empty()) {
                body.partial = PartialFileName(target, known.size, known.stamp);
                if (PathExists(body.partial))
                    body.position = static_cast<int64_t>(FileSizeOf(body.partial));
                if (body.position > known.size) body.position = 0;
            }
            if (body.position == known.size) {
                TraceSize(known.size, url);
                RenameWhenComplete(body, target);
                return stop.WorkStopped() ? kDownloadAbortedText : "";
            }
        }

        HttpRequest request = session.Open("GET", url, flags, RangeRequestHeader(body.position));
        if (!request) return OpenFailure(session, url);
        const HINTERNET answer = request.Get();
        const int status = HttpStatusOf(answer);
        if (body.position > 0) {
            const DownloadAnswer kind =
                DownloadAnswerOf(status, HttpContentRange(answer), body.position, known.size);
            const bool sameCopy = HttpLastModifiedStamp(answer) == known.stamp;
            if (kind == DownloadAnswer::Refuse) {
                TraceSize(-1, url);
                return ErrorAnswerText(session, request, url);
            }
            if (kind != DownloadAnswer::Continue || !sameCopy) {
                // Not these bytes of this copy: the whole resource follows, from byte 0.
                body.position = 0;
                if (kind != DownloadAnswer::Fresh) {
                    DeleteFileA(body.partial.c_str());
                    session.Discard(request);
                    known = {};
                    continue;
                }
            }
        }
        if (body.position == 0) {
            body.size = status == kHttpOk ? HttpContentLength(answer) : -1;
            TraceSize(body.size, url);
            if (status != kHttpOk) return ErrorAnswerText(session, request, url);
            if (body.size <= 0) return NotFoundText(url);
            if (sizeLimit > 0 && body.size > sizeLimit) {
                session.Discard(request);
                return Concat(url, kDownloadSizeErrorText);
            }
            if (!target.empty()) {
                body.partial = PartialFileName(target, body.size, HttpLastModifiedStamp(answer));
                DeleteOlderPartials(target);
            }
        } else {
            TraceSize(body.size, url);
        }
        if (window) ShowWindow(window, SW_SHOW);

        if (!target.empty() && !RoomFor(body.partial, body.size - body.position)) {
            session.Discard(request);
            DeleteFileA(body.partial.c_str());
            return DiskFullText(ERROR_DISK_FULL, target);
        }

        const DownloadProgressSetup setup = DownloadProgressOf(body.size, body.position);
        const std::string rate = g_rate.Update(true, body.size, body.position, 0, GetTickCount());
        if (callback) callback(0, 0, setup.maximum, setup.position, 1, rate);
        if (!ReadBody(session, request, body)) session.Discard(request);
        request.Reset();
        body.file.Reset(); // closed before its size is checked and it takes its name
        // A full disk keeps no part of the download: the room goes back to the user.
        if (IsDiskFull(body.writeError)) {
            DeleteFileA(body.partial.c_str());
            return DiskFullText(body.writeError, target);
        }

        if (target.empty()) {
            if (static_cast<int64_t>(content.size()) != body.size) content.clear();
        } else {
            RenameWhenComplete(body, target);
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
    HeadersOf(url, stop);
}

int32_t HTTP_GetFileSize(const std::string& url, const StopRequest& stop) {
    const ResourceHeaders headers = HeadersOf(url, stop);
    if (headers.answered) DebugPrintf("HTTP_GetFileSize=%d  %s\r\n", headers.size, url.c_str());
    return headers.size;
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
                                   const StopRequest& stop, DownloadPace pace,
                                   std::string& errorText) {
    WaitPumping(100, 0);
    errorText.clear();
    content.clear();
    errorText = Download(window, url, targetFile, content, callback, sizeLimit, stop, pace,
                         HeadersOf(url, stop));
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
