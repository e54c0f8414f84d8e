// Reading and writing files. Every call opens and closes its file; failures come back
// as results (empty, 0, -1, false), never as messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/win/Handles.h"

// Moves the position of `file` from `origin` (0 beginning, 1 current, 2 end) by
// `offset`; the new position, or -1 when the system refuses.
int64_t SeekFile(HANDLE file, int origin, int64_t offset);
// Sets the last-write time of the open `file` from `fileDate`, a DOS date-time in local
// time; nothing for 0.
void SetFileDosDate(HANDLE file, uint32_t fileDate);
// Last-write time of `fileName` as a DOS date-time in local time; 0 when it cannot be
// read or lies outside the DOS range (1980 to 2107).
uint32_t FileDosDate(const std::string& fileName);
// Size of the open `file`; 0 when the system cannot tell.
uint64_t HandleFileSize(HANDLE file);
// Size of the first file or folder that `fileName` (wildcards allowed) finds; 0 when
// nothing is found.
uint64_t FileSizeOf(const std::string& fileName);

// The bytes of `fileName` from `offset` on, at most `maxLen` of them (0: up to the end).
// Empty when the file cannot be opened, `offset` is not inside the file, or fewer bytes
// arrive than asked (never a short result). The file is opened with read and write
// sharing, so files that others hold open can be read.
std::string ReadFilePart(const std::string& fileName, uint64_t maxLen = 0, int64_t offset = 0);

// Writes `data` to `fileName`: created or truncated with exclusive access, or with
// `append` opened with read and write sharing (created when missing) and written at its
// end. Data over 1 MiB goes in chunks (see `WriteChunkSize`), stopping at the first
// write that fails or writes nothing. When every byte was written and `fileDate` (a
// DOS date-time in local time) is not 0, the file's last-write time is set from it.
// True when every byte was written; a partial file stays.
bool WriteFileText(const std::string& fileName, std::string_view data, uint32_t fileDate = 0,
                   bool append = false);
// Opens `fileName` as `WriteFileText` does with `append` and writes `data` at its end in
// one call; stamps `fileDate` when it is not 0. True when all of `data` was written.
bool AppendToFile(const std::string& fileName, std::string_view data, uint32_t fileDate = 0);

// Opens `fileName` for writing at its end, created when missing, for a writer that adds
// to it piece by piece: others may read it meanwhile but not write. Empty when the
// system refuses.
FileHandle OpenForAppending(const std::string& fileName);
// Writes all of `data` to the open `file` at its position; false at the first write
// that fails or writes nothing.
bool WriteAll(HANDLE file, std::string_view data);
