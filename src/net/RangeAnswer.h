// Continuing a partial download. A resumed download asks the server for the missing
// bytes only, and appends the answer only when it is a 206 for exactly that range: a
// server that ignores the request, or answers for other bytes, would otherwise leave
// a file of the right size with the wrong content. Anything else discards the partial
// file and starts over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The request header that asks for the bytes from `position` (0-based) to the end:
// "Range: bytes=200-\r\n". Empty when `position` is not above 0: nothing to continue.
std::string RangeRequestHeader(int64_t position);

// The value of a Content-Range header, "bytes FIRST-LAST/COMPLETE": byte positions
// FIRST to LAST (both included) of a resource of COMPLETE bytes.
struct ContentRange {
    int64_t first;
    int64_t last;
    int64_t complete;
};
// `value` read as a Content-Range, or nothing when it is not a satisfied one. Read:
// blanks and tabs around it, the unit "bytes" in any case, one or more blanks or tabs,
// then the three numbers as decimal digits only (no sign, no blank inside). Refused as
// well: a number above 2^63 - 1, FIRST above LAST, LAST not below COMPLETE, and an
// unknown length ("*"), which cannot be compared with the size.
std::optional<ContentRange> ParseContentRange(std::string_view value);

// True only for status 206 whose Content-Range `contentRange` covers exactly the bytes
// `position` to `size` - 1 of a resource of `size` bytes.
bool ContinuesPartial(int status, std::string_view contentRange, int64_t position, int64_t size);

// What may become of a server's answer to a download that asked for the bytes from
// `position` on (0: no Range header was sent) of a resource of `size` bytes.
enum class DownloadAnswer {
    Fresh,    // 200: the whole resource; it is written from byte 0 (a partial file is
              // discarded first)
    Continue, // `ContinuesPartial`: appended to the partial file
    Restart,  // a range was asked and the answer is another 206, or a 416 (the range
              // lies past the end): discard the partial file and ask again without one
    Refuse,   // anything else (404, 500, ...): nothing of it becomes the target file
};
DownloadAnswer DownloadAnswerOf(int status, std::string_view contentRange, int64_t position,
                                int64_t size);
