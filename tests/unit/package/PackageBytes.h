// Test data: package bytes laid out by hand, so that each test shows the bytes it
// is about (odd trailer sizes, header-block counts, damaged records).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "package/Trailer.h"

namespace testbytes {

inline void AppendU32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

inline void PutU32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// A kernel look-alike: "MZ", "PE" at 256, 1024 bytes in all.
inline std::string FakeStub() {
    std::string stub(1024, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    PutU32(stub, 0x3C, 256);
    std::memcpy(stub.data() + 256, "PE\0\0", 4);
    for (size_t i = 512; i < stub.size(); ++i)
        stub[i] = static_cast<char>(i * 7);
    return stub;
}

// A u32 length and the block.
inline std::string Block(std::string_view content) {
    std::string bytes;
    AppendU32(bytes, static_cast<uint32_t>(content.size()));
    bytes += content;
    return bytes;
}

inline std::string Compressed(std::string_view content, int level = 6) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()),
              level);
    out.resize(size);
    return out;
}

// A record: the signed length and the content, deflated (L > 0) or stored (L <= 0).
inline std::string Record(std::string_view content, bool compress) {
    std::string bytes;
    if (compress) {
        const std::string packed = Compressed(content);
        AppendU32(bytes, static_cast<uint32_t>(packed.size()));
        bytes += packed;
    } else {
        AppendU32(bytes, static_cast<uint32_t>(-static_cast<int32_t>(content.size())));
        bytes += content;
    }
    return bytes;
}

inline std::string FileContent(std::string_view header, std::string_view body) {
    std::string content(header);
    content += '\0';
    content += body;
    return content;
}

inline TPackageTrailer BlankTrailer() {
    TPackageTrailer trailer;
    std::memset(&trailer, 0, sizeof trailer);
    trailer.formatByte = 1;
    trailer.headerBlockCount = 2;
    trailer.magic = kPackageMagic;
    trailer.checksum = kNoChecksum;
    trailer.trailerSize = kTrailerSize;
    return trailer;
}

// stub + body + trailer; the trailer's package start is the stub's size. With
// `setEndPointer` the pointer at 248 names the end of the trailer.
inline std::string Package(const std::string& stub, std::string_view body, TPackageTrailer trailer,
                           bool setEndPointer) {
    trailer.packageStart = static_cast<uint32_t>(stub.size());
    std::string bytes = stub;
    bytes += body;
    bytes += TrailerBytes(trailer);
    if (setEndPointer) {
        const uint64_t end = bytes.size();
        PutU32(bytes, kEndPointerHighOffset, static_cast<uint32_t>(end >> 32));
        PutU32(bytes, kEndPointerLowOffset, static_cast<uint32_t>(end));
    }
    return bytes;
}

} // namespace testbytes
