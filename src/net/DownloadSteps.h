// The numbers of a download into a file: the name of its partial file, the size of
// each read and the set-up of the progress display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most a paced read asks for (a download in the background: it must not take the
// user's line), and the piece of a resource that one step of the progress stands for.
inline constexpr int32_t kDownloadBufferSize = 10240;
// The read buffer: the most any read asks for (a power of two times kSmallestSize of
// ReadSizer, which doubles and halves its sizes).
inline constexpr uint32_t kLargestReadSize = 262144;

// The file a download writes to until it is complete: `target`, a point and the
// signed decimal of size + stamp, added as signed 32-bit numbers with wrap-around.
// `stamp` is the resource's Last-Modified time as a DOS date-time (0 when unknown).
// The number changes with the server's copy, so that a partial file of an older copy
// is never continued with newer data. "C:\T\Setup.exe", 500, 0 -> "C:\T\Setup.exe.500".
std::string PartialFileName(std::string_view target, int32_t size, uint32_t stamp);

// Bytes asked for by each read of a resource of `size` bytes: a tenth of it, so that a
// small file still gives about ten progress steps, at most kDownloadBufferSize, and at
// least 1, so that a resource of 1 to 9 bytes is read at all (any size below 10,
// 0 and negative ones included, gives 1).
int32_t DownloadReadSize(int32_t size);

// The progress display's set-up numbers for a download of `size` bytes that starts at
// byte `position`: maximum = round(size / read size) + 1 and position = round(position
// / read size), each quotient rounded to the nearest integer, ties to the even one.
// A size or position below 0 counts as 0; a position past the int range is held at
// its largest value.
struct DownloadProgressSetup {
    int maximum;
    int position;
};
DownloadProgressSetup DownloadProgressOf(int32_t size, int64_t position);

// The progress steps that a read taking a download of `size` bytes from byte `from` to
// byte `to` makes, when every piece of DownloadReadSize(size) bytes begun is a step:
// the pieces begun by `to` less those begun by `from`. Reads of a piece each make one
// step each, as the paced reads do; larger reads make all their steps at once.
int64_t DownloadStepsBetween(int32_t size, int64_t from, int64_t to);
