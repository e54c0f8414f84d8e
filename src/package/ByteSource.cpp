/*
 * Builds whole reads out of partial ones, and serves reads from memory.
 */
#include "package/ByteSource.h"

#include <cstring>

size_t ReadFully(ByteSource& source, int64_t offset, void* buffer, size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const size_t got =
            source.ReadAt(offset + static_cast<int64_t>(done), bytes + done, count - done);
        // Zero means the end or a failure; without this stop the loop would never finish.
        if (got == 0) break;
        done += got;
    }
    return done;
}

uint32_t ReadU32At(ByteSource& source, int64_t offset) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    ReadFully(source, offset, bytes, sizeof bytes);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

size_t MemorySource::ReadAt(int64_t offset, void* buffer, size_t count) {
    if (offset < 0 || static_cast<uint64_t>(offset) >= bytes_.size()) return 0;
    const size_t start = static_cast<size_t>(offset);
    // Subtracting from the size avoids the overflow that start + count could give. With 10 bytes,
    // offset 8 and count 4, n is 2; ReadFully then asks at 10, gets 0 and returns 2.
    const size_t n = count < bytes_.size() - start ? count : bytes_.size() - start;
    std::memcpy(buffer, bytes_.data() + start, n);
    return n;
}
