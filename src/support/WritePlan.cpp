/*
 * Above the limit, 5 MiB gives 524288 and 20 MiB gives 1048576.
 */
#include "support/WritePlan.h"

uint64_t WriteChunkSize(uint64_t length) {
    if (length <= kMaxWriteChunk) return length;
    const uint64_t tenth = length / 10;
    return tenth < kMaxWriteChunk ? tenth : kMaxWriteChunk;
}
