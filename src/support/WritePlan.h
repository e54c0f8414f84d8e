// How large writes are split.
#pragma once

#include <cstdint>

inline constexpr uint64_t kMaxWriteChunk = 1048576;

// Bytes per write call for `length` bytes of data: all of them up to 1 MiB, else a
// tenth of the length (rounded down) but at most 1 MiB; the last call takes the rest.
uint64_t WriteChunkSize(uint64_t length);
