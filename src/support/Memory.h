// Allocation whose size comes from outside input (a length field, a file size).
//
// The Windows programs are built without C++ exceptions: a failed allocation ends the
// process. Where a size is not ours to trust, ask first and fail as a result.
#pragma once

#include <cstddef>
#include <string>

// Resizes `text` to `size` bytes when the memory can be had; false, with `text`
// unchanged, when it cannot.
bool TryResize(std::string& text, size_t size);
