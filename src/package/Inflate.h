// A streaming decoder of zlib streams (a 2-byte header, deflate data, the Adler-32 of
// the content): what a compressed record holds. The input arrives in pieces that the
// decoder pulls when it needs more; the output goes into the caller's buffer until it
// is full or the stream ends, and the next call goes on where the last one stopped
// (inside a stored block, a match, anywhere). The decoder keeps the last 32 KiB of
// output itself, so the caller may reuse its buffer for every call.
//
// It refuses what zlib's inflate refuses: a bad header (method, window size, check
// bits), a stream that needs a preset dictionary, a bad block type or stored length, an
// over-subscribed or incomplete code (an incomplete one is allowed only as zlib allows
// it: one code of one bit), invalid symbols, a distance before the start of the
// output, a stream that ends early and a wrong Adler-32. Bytes after the Adler-32 are
// ignored (a few may be pulled). A refused stream gets a short fault text and stays
// refused.
//
// The decoder holds its window and tables (about 40 KiB) and allocates nothing: keep
// one and Reset it for every stream.
#pragma once

#include <cstddef>
#include <cstdint>

// The Adler-32 of `size` bytes, continuing from `adler` (1 for no bytes yet).
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size);

enum class InflateStep { Full, End, Damaged };

class Inflater {
  public:
    // Points `data` at the next piece of input and returns its size; 0 when the input
    // has ended (or could not be read).
    using PullInput = size_t (*)(void* context, const uint8_t*& data);

    // Starts a new stream whose input comes from `pull`.
    void Reset(PullInput pull, void* context);

    // Inflates into out[0, capacity) and sets `produced`. Full: the buffer is full
    // (capacity > 0) and the stream goes on. End: the stream ended with a correct
    // Adler-32 after `produced` bytes; later calls give End and no bytes. Damaged: see
    // Fault(); later calls give Damaged.
    InflateStep Run(uint8_t* out, size_t capacity, size_t& produced);

    // Why the stream was refused; empty while it is not.
    const char* Fault() const { return fault_; }

  private:
    static constexpr unsigned kWindowSize = 32768;
    // The tables of the longest possible codes with 10 (literal/length, 288 symbols) and
    // 8 (distance, 32 symbols) bits looked up at once; zlib's "enough" computes them.
    static constexpr unsigned kLiteralTableSize = 1334;
    static constexpr unsigned kDistanceTableSize = 402;

    enum class Mode : uint8_t { Header, BlockHeader, Stored, Codes, Trailer, Done, Failed };

    bool Fail(const char* fault);
    bool NextPiece();
    void Load(unsigned count);
    void Fill(unsigned count);
    uint32_t Take(unsigned count);
    uint32_t Bits(unsigned count);
    bool Overrun() const;
    bool ReadHeader();
    bool ReadBlockHeader();
    bool ReadCodes(uint8_t* lengths, unsigned& literals, unsigned& distances);
    bool CopyStored(uint8_t*& out, uint8_t* end);
    int DecodeCodes(uint8_t*& out, uint8_t* start, uint8_t* end);
    bool CheckTrailer();
    void Account(const uint8_t* from, const uint8_t* to);

    PullInput pull_ = nullptr;
    void* context_ = nullptr;
    const uint8_t* in_ = nullptr;
    const uint8_t* inEnd_ = nullptr;
    // Bits not yet used, the first in the lowest bit. Above bitCount_ it may hold bits
    // of the byte at in_ (the fast refill loads eight bytes at once).
    uint64_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;
    unsigned padding_ = 0; // zero bytes put into the buffer after the input ended
    Mode mode_ = Mode::Failed;
    bool lastBlock_ = false;
    uint32_t storedLeft_ = 0;
    uint32_t copyLength_ = 0; // of a match cut by a full buffer
    uint32_t copyDistance_ = 0;
    uint32_t adler_ = 1;
    uint32_t windowFill_ = 0; // bytes of the window that hold output
    uint32_t windowNext_ = 0; // where the next output byte goes in the window
    const char* fault_ = "";
    uint32_t literals_[kLiteralTableSize];
    uint32_t distances_[kDistanceTableSize];
    uint8_t window_[kWindowSize];
};
