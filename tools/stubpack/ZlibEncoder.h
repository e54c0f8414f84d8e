// Makes zlib streams (RFC 1950) for the records. With libdeflate, when the build has
// it, the streams are smaller and made faster than zlib's own at the same level; the
// kernel inflates either with zlib. What does not shrink goes into stored deflate
// blocks: the bytes as they are, 5 bytes of frame per 65535, and still the stream's
// Adler-32, which the kernel checks on every record (a raw stored record has no check
// of its own, and above 50 MiB the kernel sums no checksum either).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ZlibEncoder {
  public:
    // The most bytes a stored deflate block holds.
    static constexpr size_t kStoredBlock = 65535;
    // The size of the stream of `size` bytes in stored blocks: the zlib header, a
    // 5-byte frame per 65535 bytes (one for no bytes), and the Adler-32.
    static size_t StoredStreamSize(size_t size) {
        const size_t blocks = size == 0 ? 1 : (size + kStoredBlock - 1) / kStoredBlock;
        return 2 + size + 5 * blocks + 4;
    }

    // The strongest level: 12 with libdeflate (10 to 12 search for the best parse), 9
    // with zlib. A higher level asked for is lowered to it; level 0 only stores.
    static int MaxLevel();
    static const char* Library();
    static const char* LibraryVersion();

    explicit ZlibEncoder(int level);
    ~ZlibEncoder();
    ZlibEncoder(const ZlibEncoder&) = delete;
    ZlibEncoder& operator=(const ZlibEncoder&) = delete;

    // False when the encoder could not be made (out of memory).
    bool Ready() const;
    // Appends the stream of `input` to `output` and returns its size: compressed at the
    // encoder's level when that is smaller than the stored blocks, else stored (then
    // `compressed` is false). Input
    // that a quick look at a few samples finds incompressible (random or already
    // compressed data) is not searched at the encoder's level, which would cost much
    // time to gain nothing.
    size_t Encode(std::string_view input, std::string& output, bool& compressed);
    // The stream of `input` in stored blocks only.
    size_t Store(std::string_view input, std::string& output);

  private:
    bool LooksIncompressible(std::string_view input);

    int level_ = 0;
    void* state_ = nullptr;
    void* probe_ = nullptr;
    void* storer_ = nullptr;
};
