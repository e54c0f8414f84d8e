// A byte source over a file handle that is already open: the kernel opens files by
// ANSI path, stubpack by wide path, and both read them through this one source.
#pragma once

#include <windows.h>

#include <memory>

#include "package/ByteSource.h"

// Takes over `file` (closed with the source; INVALID_HANDLE_VALUE gives a source that
// reports IsOpen() false). Every read names its offset and leaves no shared file
// position behind, so that threads may read the same file side by side.
std::unique_ptr<ByteSource> FileSourceOf(HANDLE file);
