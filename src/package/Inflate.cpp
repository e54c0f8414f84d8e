#include "package/Inflate.h"

#include <bit>
#include <cstring>

// The fast refill loads eight input bytes as one little-endian word.
static_assert(std::endian::native == std::endian::little);

namespace {

// A table entry: the symbol's value in bits 16..31, its kind in bits 8..15 and its code
// length in bits 0..7. A link entry points at a second-level table (value: its start,
// low bits of the kind: its index bits) for the codes longer than the first level.
enum : uint32_t {
    kSymbol = 0x00,     // a literal byte, or a code length symbol
    kBase = 0x10,       // a length or distance base; the low four bits: its extra bits
    kEndOfBlock = 0x20, // the end of the block
    kInvalid = 0x40,    // a code that no symbol may use
    kLink = 0x80,
};

constexpr unsigned kLiteralBits = 10;
constexpr unsigned kDistanceBits = 8;
constexpr unsigned kLengthCodeBits = 7;
// Fault texts: short, as the reader prefixes them with the record and "inflate".
constexpr const char* kTruncated = "the stream ends before its end mark";
constexpr const char* kBadLengths = "bad code lengths";

enum class CodeKind { Lengths, Literals, Distances };

constexpr uint32_t Entry(uint32_t value, uint32_t kind, uint32_t bits) {
    return value << 16 | kind << 8 | bits;
}

uint32_t SymbolEntry(CodeKind kind, unsigned symbol, unsigned bits) {
    if (kind == CodeKind::Lengths) return Entry(symbol, kSymbol, bits);
    unsigned first = 1; // distance 1 is symbol 0; two symbols per extra bit count
    unsigned group = 1;
    if (kind == CodeKind::Literals) {
        if (symbol < 256) return Entry(symbol, kSymbol, bits);
        if (symbol == 256) return Entry(0, kEndOfBlock, bits);
        symbol -= 257;
        if (symbol == 28) return Entry(258, kBase, bits);
        first = 3; // length 3 is symbol 257; four symbols per extra bit count
        group = 2;
    }
    if (symbol >= 29 + (kind == CodeKind::Distances)) return Entry(0, kInvalid, bits);
    if (symbol < 2u << group) return Entry(first + symbol, kBase, bits);
    const unsigned extra = (symbol >> group) - 1;
    const unsigned mask = (1u << group) - 1;
    return Entry(first + (((mask + 1) + (symbol & mask)) << extra), kBase | extra, bits);
}

// Builds the decoding table of the canonical code of these code lengths, as zlib's
// inflate_table does: false for an over-subscribed set, and for an incomplete one
// unless it has no code at all or only a one-bit code of a literal or distance code
// (the missing code then decodes as invalid).
[[gnu::cold]] bool BuildTable(uint32_t* table, unsigned rootBits, unsigned capacity,
                              const uint8_t* lengths, unsigned symbols, CodeKind kind) {
    uint16_t counts[16] = {};
    for (unsigned i = 0; i < symbols; ++i)
        ++counts[lengths[i]];
    int left = 1;
    unsigned longest = 0;
    for (unsigned length = 1; length < 16; ++length) {
        left = 2 * left - counts[length];
        if (left < 0) return false;
        if (counts[length]) longest = length;
    }
    const unsigned rootSize = 1u << rootBits;
    if (left > 0) {
        if (longest > 0 && (kind == CodeKind::Lengths || longest != 1)) return false;
        for (unsigned i = 0; i < rootSize; ++i)
            table[i] = Entry(0, kInvalid, 1);
    }

    // The codes in order: by length, then by symbol.
    unsigned code = 0; // the current code, bit-reversed: its first bit is bit 0
    unsigned used = rootSize;
    unsigned prefix = ~0u; // the first-level index of the current second-level table
    unsigned subStart = 0;
    unsigned subBits = 0;
    for (unsigned length = 1; length <= longest; ++length)
        for (unsigned symbol = 0; symbol < symbols; ++symbol) {
            if (lengths[symbol] != length) continue;
            const uint32_t entry = SymbolEntry(kind, symbol, length);
            if (length <= rootBits) {
                for (unsigned at = code; at < rootSize; at += 1u << length)
                    table[at] = entry;
            } else {
                if ((code & (rootSize - 1)) != prefix) {
                    // A new second-level table, as large as the codes with this prefix need.
                    prefix = code & (rootSize - 1);
                    subBits = length - rootBits;
                    int room = 1 << subBits;
                    while (subBits + rootBits < longest) {
                        room -= counts[subBits + rootBits];
                        if (room <= 0) break;
                        ++subBits;
                        room <<= 1;
                    }
                    subStart = used;
                    used += 1u << subBits;
                    if (used > capacity) return false;
                    table[prefix] = Entry(subStart, kLink | subBits, rootBits);
                }
                for (unsigned at = code >> rootBits; at < 1u << subBits;
                     at += 1u << (length - rootBits))
                    table[subStart + at] = entry;
            }
            --counts[length];
            // The next code of this length, counting in reversed bit order.
            unsigned step = 1u << (length - 1);
            while (code & step)
                step >>= 1;
            code = step ? (code & (step - 1)) + step : 0;
        }
    return true;
}

// The entry for the code at the start of `bits`, through a second-level table if needed.
inline uint32_t Lookup(const uint32_t* table, unsigned rootBits, uint64_t bits) {
    const uint32_t entry = table[bits & ((1u << rootBits) - 1)];
    if (!(entry & kLink << 8)) return entry;
    const unsigned subBits = entry >> 8 & 0x7F;
    return table[(entry >> 16) + ((bits >> rootBits) & ((1u << subBits) - 1))];
}

} // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
    // The sums are reduced every 5552 bytes: the most after which they still fit 32 bits.
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    while (size > 0) {
        size_t n = size < 5552 ? size : 5552;
        size -= n;
        do {
            a += *bytes++;
            b += a;
        } while (--n);
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

[[gnu::cold]] void Inflater::Reset(PullInput pull, void* context) {
    pull_ = pull;
    context_ = context;
    in_ = inEnd_ = nullptr;
    bitBuffer_ = 0;
    bitCount_ = 0;
    mode_ = Mode::Header;
    lastBlock_ = false;
    copyLength_ = 0;
    adler_ = 1;
    windowFill_ = 0;
    windowNext_ = 0;
    fault_ = "";
    padding_ = 0;
}

[[gnu::cold]] bool Inflater::Fail(const char* fault) {
    fault_ = fault;
    mode_ = Mode::Failed;
    return false;
}

[[gnu::cold]] bool Inflater::NextPiece() {
    const uint8_t* data = nullptr;
    const size_t size = pull_(context_, data);
    if (size == 0) return false;
    in_ = data;
    inEnd_ = data + size;
    return true;
}

// Up to `count` bits (at most 56) from the input: fewer when it ends.
[[gnu::cold]] void Inflater::Load(unsigned count) {
    while (bitCount_ < count && (in_ != inEnd_ || NextPiece())) {
        bitBuffer_ |= uint64_t{*in_++} << bitCount_;
        bitCount_ += 8;
    }
}

// At least `count` bits. Past the end of the input they read as zeros, and Overrun()
// tells that they were used: a header is read through and checked once.
[[gnu::cold]] void Inflater::Fill(unsigned count) {
    Load(count);
    while (bitCount_ < count) {
        ++padding_;
        bitCount_ += 8;
    }
}

uint32_t Inflater::Take(unsigned count) {
    const uint32_t value = static_cast<uint32_t>(bitBuffer_ & ((uint64_t{1} << count) - 1));
    bitBuffer_ >>= count;
    bitCount_ -= count;
    return value;
}

[[gnu::cold]] uint32_t Inflater::Bits(unsigned count) {
    Fill(count);
    return Take(count);
}

[[gnu::cold]] bool Inflater::Overrun() const {
    return padding_ * 8 > bitCount_;
}

[[gnu::cold]] bool Inflater::ReadHeader() {
    const uint32_t method = Bits(8);
    const uint32_t flags = Bits(8);
    if (Overrun()) return Fail(kTruncated);
    if ((method << 8 | flags) % 31 || (method & 15) != 8 || method >> 4 > 7)
        return Fail("bad header");
    // A dictionary would have to come from elsewhere: a record has none.
    if (flags & 0x20) return Fail("needs a dictionary");
    mode_ = Mode::BlockHeader;
    return true;
}

[[gnu::cold]] bool Inflater::ReadBlockHeader() {
    if (lastBlock_) {
        mode_ = Mode::Trailer;
        return true;
    }
    lastBlock_ = Bits(1);
    const uint32_t type = Bits(2);
    if (type == 0) {
        // Stored bytes start at a byte boundary; the bytes already in the buffer are
        // handed out first, so the look-ahead above them goes.
        Take(bitCount_ & 7);
        bitBuffer_ &= (uint64_t{1} << bitCount_) - 1;
        storedLeft_ = Bits(16);
        const uint32_t check = Bits(16);
        if (Overrun()) return Fail(kTruncated);
        if (check != (storedLeft_ ^ 0xFFFF)) return Fail("bad stored length");
        mode_ = Mode::Stored;
        return true;
    }
    if (Overrun()) return Fail(kTruncated);
    if (type == 3) return Fail("bad block type");
    uint8_t lengths[288 + 32];
    unsigned literals = 288;
    unsigned distances = 32;
    if (type == 1) {
        // The fixed codes: their literal/length symbols 286 and 287 and distance symbols
        // 30 and 31 have codes that decode as invalid.
        for (unsigned i = 0; i < 288 + 32; ++i)
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : i < 288 ? 8 : 5;
    } else if (!ReadCodes(lengths, literals, distances)) {
        return Fail(Overrun() ? kTruncated : kBadLengths);
    }
    if (!BuildTable(literals_, kLiteralBits, kLiteralTableSize, lengths, literals,
                    CodeKind::Literals) ||
        !BuildTable(distances_, kDistanceBits, kDistanceTableSize, lengths + literals, distances,
                    CodeKind::Distances))
        return Fail(kBadLengths);
    mode_ = Mode::Codes;
    return true;
}

// The code lengths of a dynamic block; false when they are bad or cut short.
[[gnu::cold]] bool Inflater::ReadCodes(uint8_t* lengths, unsigned& literals, unsigned& distances) {
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                           11, 4,  12, 3, 13, 2, 14, 1, 15};
    literals = Bits(5) + 257;
    distances = Bits(5) + 1;
    const unsigned lengthCodes = Bits(4) + 4;
    uint8_t codeLengths[19] = {};
    for (unsigned i = 0; i < lengthCodes; ++i)
        codeLengths[kOrder[i]] = static_cast<uint8_t>(Bits(3));
    uint32_t table[1u << kLengthCodeBits];
    if (literals > 286 || distances > 30 ||
        !BuildTable(table, kLengthCodeBits, 1u << kLengthCodeBits, codeLengths, 19,
                    CodeKind::Lengths))
        return false;
    const unsigned total = literals + distances;
    unsigned i = 0;
    while (i < total) {
        Fill(kLengthCodeBits);
        const uint32_t entry = table[bitBuffer_ & ((1u << kLengthCodeBits) - 1)];
        Take(entry & 0xFF);
        const unsigned symbol = entry >> 16;
        if (symbol < 16) {
            lengths[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t value = 0;
        unsigned repeat;
        if (symbol == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + Bits(2);
        } else if (symbol == 17) {
            repeat = 3 + Bits(3);
        } else {
            repeat = 11 + Bits(7);
        }
        if (i + repeat > total) return false;
        std::memset(lengths + i, value, repeat);
        i += repeat;
    }
    return lengths[256] != 0 && !Overrun();
}

[[gnu::cold]] bool Inflater::CopyStored(uint8_t*& out, uint8_t* end) {
    while (storedLeft_ > 0) {
        if (out == end) return false;
        if (bitCount_ > 0) { // whole bytes, read ahead with the block's lengths
            *out++ = static_cast<uint8_t>(Take(8));
            --storedLeft_;
            continue;
        }
        if (in_ == inEnd_ && !NextPiece()) return Fail(kTruncated);
        size_t count = storedLeft_;
        if (count > static_cast<size_t>(end - out)) count = static_cast<size_t>(end - out);
        if (count > static_cast<size_t>(inEnd_ - in_)) count = static_cast<size_t>(inEnd_ - in_);
        std::memcpy(out, in_, count);
        out += count;
        in_ += count;
        storedLeft_ -= static_cast<uint32_t>(count);
    }
    mode_ = Mode::BlockHeader;
    return true;
}

// Decodes the codes of a block into [out, end): 0 at the end of the block, 1 when the
// buffer is full, -1 on damage. `start` is where this call's output began: a match
// reaching before it copies from the window. The bit state lives in locals here, as
// stores through `out` could otherwise change members as far as the compiler knows.
int Inflater::DecodeCodes(uint8_t*& outRef, uint8_t* const start, uint8_t* const end) {
    uint8_t* out = outRef;
    uint64_t buffer = bitBuffer_;
    int bits = static_cast<int>(bitCount_);
    const uint8_t* in = in_;
    const uint32_t* const literals = literals_;
    const uint32_t* const distances = distances_;
    const size_t history = windowFill_;
    uint32_t length = copyLength_;
    uint32_t distance = copyDistance_;
    int result;
    for (;;) {
        if (length == 0) { // not in a match cut by a full buffer: decode the next code
            if (out == end) {
                result = 1;
                break;
            }
            if (inEnd_ - in >= 8) {
                // Up to 63 bits: enough for the longest literal/length code, its extra
                // bits, the longest distance code and its extra bits (48).
                uint64_t word;
                std::memcpy(&word, in, 8);
                buffer |= word << bits;
                in += (63 - bits) >> 3;
                bits |= 56;
            } else {
                // Near the end of a piece: byte by byte, pulling the next piece. At the
                // end of the input the buffer may be short: a code that needed more bits
                // than it held is found below, after it was decoded from zero bits.
                in_ = in;
                bitBuffer_ = buffer;
                bitCount_ = static_cast<unsigned>(bits);
                Load(56);
                in = in_;
                buffer = bitBuffer_;
                bits = static_cast<int>(bitCount_);
            }
            uint32_t entry = Lookup(literals, kLiteralBits, buffer);
            buffer >>= entry & 0xFF;
            bits -= entry & 0xFF;
            uint32_t kind = entry >> 8 & 0xFF;
            if (kind == kSymbol && bits >= 0) {
                *out++ = static_cast<uint8_t>(entry >> 16);
                continue;
            }
            if (!(kind & kBase) || bits < 0) {
                result = bits < 0              ? (Fail(kTruncated), -1)
                         : kind == kEndOfBlock ? 0
                                               : (Fail("bad code"), -1);
                break;
            }
            unsigned extra = kind & 15;
            length = (entry >> 16) + static_cast<uint32_t>(buffer & ((1u << extra) - 1));
            buffer >>= extra;
            bits -= extra;
            entry = Lookup(distances, kDistanceBits, buffer);
            buffer >>= entry & 0xFF;
            bits -= entry & 0xFF;
            kind = entry >> 8 & 0xFF;
            extra = kind & 15;
            distance = (entry >> 16) + static_cast<uint32_t>(buffer & ((1u << extra) - 1));
            buffer >>= extra;
            bits -= extra;
            const char* fault = bits < 0          ? kTruncated
                                : !(kind & kBase) ? "bad code"
                                : distance > history + static_cast<size_t>(out - start)
                                    ? "distance too far back"
                                    : nullptr;
            if (fault) {
                Fail(fault);
                length = 0;
                result = -1;
                break;
            }
        }
        const uint32_t room =
            static_cast<uint32_t>(end - out < static_cast<ptrdiff_t>(length) ? end - out : length);
        length -= room;
        uint8_t* const stop = out + room;
        // The first bytes of a match may lie before this call's output: in the window.
        while (out < stop && static_cast<size_t>(out - start) < distance) {
            const size_t back = distance - static_cast<size_t>(out - start);
            *out++ = window_[(windowNext_ - back) & (kWindowSize - 1)];
        }
        if (out < stop) {
            const uint8_t* from = out - distance;
            if (distance >= 8 && end - stop >= 8) {
                // Eight bytes at a time; the few written past the match are overwritten
                // later.
                while (out < stop) {
                    std::memcpy(out, from, 8);
                    out += 8;
                    from += 8;
                }
                out = stop;
            } else if (distance == 1) {
                std::memset(out, out[-1], static_cast<size_t>(stop - out));
                out = stop;
            } else {
                while (out < stop)
                    *out++ = *from++;
            }
        }
        if (length > 0) {
            result = 1;
            break;
        }
    }
    outRef = out;
    in_ = in;
    bitBuffer_ = buffer;
    bitCount_ = static_cast<unsigned>(bits < 0 ? 0 : bits);
    copyLength_ = length;
    copyDistance_ = distance;
    return result;
}

[[gnu::cold]] bool Inflater::CheckTrailer() {
    Take(bitCount_ & 7);
    uint32_t check = 0;
    for (int i = 0; i < 4; ++i)
        check = check << 8 | Bits(8);
    if (Overrun()) return Fail(kTruncated);
    if (check != adler_) return Fail("bad check value");
    mode_ = Mode::Done;
    return true;
}

// Output [from, to) enters the checksum and the window.
[[gnu::cold]] void Inflater::Account(const uint8_t* from, const uint8_t* to) {
    size_t size = static_cast<size_t>(to - from);
    adler_ = Adler32(adler_, from, size);
    if (size >= kWindowSize) {
        from = to - kWindowSize;
        size = kWindowSize;
    }
    const size_t first = size < kWindowSize - windowNext_ ? size : kWindowSize - windowNext_;
    std::memcpy(window_ + windowNext_, from, first);
    std::memcpy(window_, from + first, size - first);
    windowNext_ = static_cast<uint32_t>((windowNext_ + size) & (kWindowSize - 1));
    windowFill_ =
        windowFill_ + size < kWindowSize ? static_cast<uint32_t>(windowFill_ + size) : kWindowSize;
}

InflateStep Inflater::Run(uint8_t* out, size_t capacity, size_t& produced) {
    uint8_t* const begin = out;
    uint8_t* const end = out + capacity;
    uint8_t* start = out; // the output not yet in the checksum and the window
    for (bool going = true; going;) {
        switch (mode_) {
        case Mode::Header:
            going = ReadHeader();
            break;
        case Mode::BlockHeader:
            going = ReadBlockHeader();
            break;
        case Mode::Stored:
            going = CopyStored(out, end);
            break;
        case Mode::Codes: {
            const int result = DecodeCodes(out, start, end);
            if (result == 0) mode_ = Mode::BlockHeader;
            going = result == 0;
            break;
        }
        case Mode::Trailer:
            Account(start, out);
            start = out;
            going = CheckTrailer();
            break;
        case Mode::Done:
        case Mode::Failed:
            going = false;
            break;
        }
    }
    Account(start, out);
    produced = static_cast<size_t>(out - begin);
    return mode_ == Mode::Failed ? InflateStep::Damaged
           : mode_ == Mode::Done ? InflateStep::End
                                 : InflateStep::Full;
}
