// The program's network code: one resource fetched by URL over WinINet, into a file
// (continuing an interrupted download) or into memory; the size of a resource; whether
// the machine is connected; and whether what came back is a web server's error page.
// The calling (user-interface) thread pumps its messages while it waits; the blocking
// calls run on a worker thread (InternetSession), with network time-outs, and `stop`
// ends a wait at once: a call that is to stop reports what a failed one does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "net/win/WinInet.h"
#include "support/Progress.h"
#include "support/StopRequest.h"

// True when the system reports a connection (InternetGetConnectedState). When it does
// not, `reason` receives the system's text for the last error (without "WinINet.dll":
// the text of the failed load); else `reason` is empty.
bool InternetConnected(std::string& reason);
bool InternetConnected();

// Every request of these functions asks for the headers alone where only they are
// needed: a HEAD, or, where a server refuses that method (403, 405, 501), a GET of the
// first byte alone ("Range: bytes=0-0"), whose Content-Range tells the size. Redirects
// (301, 302, 303, 307, 308) are followed to http and https URLs only, never from https
// back to plain http, at most kMaxRedirects in a row (Redirects.h); after a refused
// one the URL counts as one that cannot be opened.

// Asks for the headers of `url` and lets them go.
void HTTP_TouchUrl(const std::string& url, const StopRequest& stop);

// The size the server announces for `url` (its Content-Length); -1 when the URL
// cannot be opened, the server answers with another status than 200 (404, 500, ...)
// or announces no size. Trace, when the server answered: "HTTP_GetFileSize=" size,
// two blanks, the URL.
int32_t HTTP_GetFileSize(const std::string& url, const StopRequest& stop);

// Answers of an open request.
// The HTTP status code; 0 when there is none (not an HTTP answer).
int HttpStatusOf(HINTERNET request);
// The Content-Length header as a signed 32-bit number; -1 when it is missing.
int32_t HttpContentLength(HINTERNET request);
// The Content-Range header as sent; empty when it is missing.
std::string HttpContentRange(HINTERNET request);
// The Last-Modified header as a DOS date-time, taken as the server wrote it (no
// time-zone change); 0 when it is missing or has no DOS form (years 1980 to 2107).
uint32_t HttpLastModifiedStamp(HINTERNET request);

// The end of the error text of an answer larger than its limit (after the URL or path).
inline constexpr char kDownloadSizeErrorText[] = "<P><P>Download file size error";

// How a download reads: as fast as the data comes, for a download that someone waits
// for (reads of ReadSizer's sizes, messages pumped between them); or paced, for one in
// the background that must not take the user's line (at most kDownloadBufferSize
// bytes every 2 ms, 5 MB/s).
enum DownloadPace : uint8_t { kPacedReads, kFullSpeed };

// Fetches `url` into `targetFile` (a full path), or into `content` when `targetFile` is
// empty, read at `pace`. It asks for the headers first: a size above `sizeLimit` (0:
// any size) is refused before the body is asked for, and a partial file of the copy
// they tell of is continued. `window`, when given, is shown once the server has
// announced a size that is at most `sizeLimit`.
// `callback`, when given, is set up (mode 0) with maximum = chunks + 1, the chunks
// already present and step 1, and then stepped (mode 1) after every read that brought
// data, once for each chunk that the read began (DownloadStepsBetween): a paced read
// is a chunk; its text is the rate text ("200/500 Bytes   12.50 KB/Sec").
//
// A file download writes to the partial file `PartialFileName` (targetFile, size,
// Last-Modified stamp) and renames it to `targetFile` (replacing it) once it holds the
// announced size. A partial file of the server copy that the headers tell of is
// continued: the rest is asked for with a Range header and appended only when the
// server answers 206 for exactly those bytes of that copy; a 200 is taken as the whole
// resource from byte 0, and any other answer discards the partial file and the download
// starts over from byte 0. Partial files of other copies (every file named targetFile
// with a further extension) are deleted before a new partial file starts. A complete
// partial file takes its name without a request for the body. `targetFile` itself
// stays until a complete download replaces it.
//
// `errorText` is empty on success, else one of:
//   "Unable to initialize \"WinINet.dll\""            no library, or no session
//   "Unable to open Internet Connection <P>URL: " url  the URL cannot be opened
//   url "<P><P>File Not Found !"                      no size (no or zero Content-Length),
//                                                     or an error status whose answer
//                                                     is no HTML error page
//   url "<P><P>Download file size error"              a size above `sizeLimit`: nothing
//                                                     of the body is read
//   the system's text of a full disk, "<P><P>",       the disk of `targetFile` has less
//   targetFile                                        room than the bytes to come, or
//                                                     filled up: the partial file is
//                                                     deleted
//   the not-found text of `Check404Page` naming url   an error status (404, 500, ...)
//                                                     answered with an HTML error page
//   "Download Aborted"                                `stop` asked the work to stop
//                                                     (during the connection or the
//                                                     reads); the partial file stays
//                                                     (it is still renamed when
//                                                     complete)
// An answer with an error status never becomes a file, not even a partial one: its
// first bytes decide the text above, so that the caller can show the not-found text.
// A body cut short (a server silent for the network time-out included, or a read or a
// write that fails for another reason than a full disk) gives no text: the partial file
// stays for the next attempt and the target is left as it was. The caller checks the
// file. `content` holds the resource only when it arrived whole; otherwise, and for a
// file download, it is empty. Every non-empty `errorText` is traced with the process id.
void HTTP_DownloadFile_Incremental(HWND window, const std::string& url,
                                   const std::string& targetFile, std::string& content,
                                   ProgressCallback callback, int64_t sizeLimit,
                                   const StopRequest& stop, DownloadPace pace,
                                   std::string& errorText);

// "Unable to open Internet Connection <P>URL: " and `url`: the text of a URL that
// cannot be opened.
std::string OpenFailureText(std::string_view url);

// The not-found text naming `url` when what arrived is a web server's error page
// (`IsErrorPage`), else `defaultText`. What arrived is the first kErrorPageProbeSize
// bytes of `fileName` when it is given and exists, else `content`.
std::string Check404Page(const std::string& fileName, std::string_view content,
                         std::string_view url, std::string_view defaultText);
