// Makes zlib streams (RFC 1950) for the records. With libdeflate, when the build has
// it, the streams are smaller and made faster than zlib's own at the same level; the
// kernel inflates either with zlib.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ZlibEncoder {
  public:
    // The strongest level: 12 with libdeflate (10 to 12 search for the best parse), 9
    // with zlib. A higher level asked for is lowered to it.
    static int MaxLevel();
    static const char* Library();
    static const char* LibraryVersion();

    explicit ZlibEncoder(int level);
    ~ZlibEncoder();
    ZlibEncoder(const ZlibEncoder&) = delete;
    ZlibEncoder& operator=(const ZlibEncoder&) = delete;

    // False when the encoder could not be made (out of memory).
    bool Ready() const { return state_ != nullptr; }
    // Appends the stream of `input` to `output`; returns its size, or 0 when the stream
    // would not be smaller than `input` (then `output` is as before). Input that a quick
    // look at a few samples finds incompressible (random or already compressed data) is
    // not searched at the encoder's level, which would cost much time to gain nothing.
    size_t Encode(std::string_view input, std::string& output);

  private:
    bool LooksIncompressible(std::string_view input);

    void* state_ = nullptr;
    void* probe_ = nullptr;
};
