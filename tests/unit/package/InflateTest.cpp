// The inflater against the system's zlib: streams of every level, strategy and window
// size, fed in pieces of every size into output buffers of every size; hand-made
// streams for each rule of the format; and damaged streams, where ours must refuse
// exactly what zlib refuses and, where zlib accepts, give zlib's bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "package/Inflate.h"

namespace {

using Bytes = std::string;

// Makes a whole zlib stream in memory, with one deflate call for each piece of input. A flushEvery
// of 0 passes all the data in a single finishing call.
Bytes Deflate(const Bytes& data, int level, int windowBits = 15, int strategy = Z_DEFAULT_STRATEGY,
              size_t flushEvery = 0) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    // The output space is never renewed during the loop, so it must hold everything from the
    // start. deflateBound does not count the flushes, hence 16 more bytes for each: 100000 bytes
    // flushed every 1000 add 1600.
    Bytes out(deflateBound(&z, data.size()) + 64 + (flushEvery ? data.size() / flushEvery * 16 : 0),
              '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    size_t at = 0;
    int flushes = 0;
    do {
        const size_t n = flushEvery ? std::min(flushEvery, data.size() - at) : data.size() - at;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
        z.avail_in = static_cast<uInt>(n);
        at += n;
        // Taken after the position has moved on, so empty data is already at its end in the first
        // turn and still gets the finishing call that writes a valid empty stream.
        const bool last = at == data.size();
        // Alternate sync and full flushes (empty stored blocks, a reset history).
        EXPECT_NE(deflate(&z, last ? Z_FINISH : (++flushes % 2 ? Z_SYNC_FLUSH : Z_FULL_FLUSH)),
                  Z_STREAM_ERROR);
    } while (at < data.size());
    // Cuts off the unused part of the buffer; without this the spare zeros would follow the check
    // value as a tail.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// What either inflater made of a stream. The bytes given out before a refusal are kept too, and
// the fault text is filled for our inflater only.
struct Result {
    bool accepted = false;
    Bytes bytes;
    std::string fault;
};

// The reference verdict. A stream that is cut short makes no more progress, so inflate leaves Z_OK
// with a buffer error and the stream counts as refused; only Z_STREAM_END is acceptance.
Result ZlibInflate(const Bytes& stream) {
    z_stream z{};
    inflateInit(&z);
    Result result;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int rc;
    do {
        char buffer[16384];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        result.bytes.append(buffer, sizeof buffer - z.avail_out);
    } while (rc == Z_OK);
    result.accepted = rc == Z_STREAM_END;
    inflateEnd(&z);
    return result;
}

// Input handed out in pieces of the given sizes, in turn.
struct Feed {
    // Borrowed: the stream must outlive the feed, because Pull gives out pointers into it and
    // copies nothing.
    const Bytes* stream;
    std::vector<size_t> sizes;
    size_t at = 0;
    size_t turn = 0;
    // The inflater's input callback. Once the stream is used up it returns 0, which is how the
    // inflater learns that no more input will come.
    static size_t Pull(void* context, const uint8_t*& data) {
        auto* feed = static_cast<Feed*>(context);
        const size_t left = feed->stream->size() - feed->at;
        // The sizes are taken round and round: {7, 1, 3} gives pieces of 7, 1, 3, 7 and so on, the
        // last one shortened to what is left. SIZE_MAX gives the whole stream at once.
        const size_t size = std::min(left, feed->sizes[feed->turn++ % feed->sizes.size()]);
        data = reinterpret_cast<const uint8_t*>(feed->stream->data() + feed->at);
        feed->at += size;
        return size;
    }
};

// One inflater for every stream, as the record reader keeps one.
Inflater& Shared() {
    // Since a single object serves all the tests, Reset has to clear whatever the previous stream
    // left behind, also after one that was refused halfway.
    static auto* inflater = new Inflater;
    return *inflater;
}

// Runs our inflater to its end or its refusal and collects the output, checking on the way what
// Run promises about its results. By default the input comes as one piece and the buffer holds 1
// MiB.
Result OurInflate(const Bytes& stream, std::vector<size_t> inPieces = {SIZE_MAX},
                  size_t outPiece = 1 << 20) {
    Feed feed{&stream, std::move(inPieces)};
    Inflater& inflater = Shared();
    // The shared inflater outlives this local feed, so each stream needs its own Reset before the
    // first Run; otherwise Run would pull from a feed that is gone.
    inflater.Reset(Feed::Pull, &feed);
    Result result;
    std::vector<uint8_t> buffer(outPiece);
    for (;;) {
        // Garbage in the buffer: the inflater must not read what it did not write.
        std::fill(buffer.begin(), buffer.end(), 0xA5);
        size_t produced = 0;
        const InflateStep step = inflater.Run(buffer.data(), buffer.size(), produced);
        EXPECT_LE(produced, buffer.size());
        // Appended before the step is looked at, because the call that ends or refuses the stream
        // may have produced bytes as well.
        result.bytes.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if (step == InflateStep::Full) {
            // Full is allowed only for a buffer filled to its last byte. A smaller count would
            // mean that the inflater stopped early.
            EXPECT_EQ(produced, buffer.size());
            continue;
        }
        result.accepted = step == InflateStep::End;
        result.fault = inflater.Fault();
        // The fault text and the verdict must agree: empty for an accepted stream, and never empty
        // for a refused one.
        EXPECT_EQ(result.accepted, result.fault.empty()) << result.fault;
        // A finished stream stays finished, a refused one refused.
        size_t again = 1;
        // The count starts at 1, so the 0 checked next must have been written by this call.
        EXPECT_EQ(inflater.Run(buffer.data(), buffer.size(), again), step);
        EXPECT_EQ(again, 0u);
        return result;
    }
}

// Compressible data with many short matches. The same size and seed always give the same bytes,
// since the standard fixes the output of mt19937.
Bytes Text(size_t size, uint32_t seed) {
    static const char* const words[] = {"the ",   "file ",  "record ", "inflate ", "window ",
                                        "match ", "\n",     "of ",     "a ",       "setup ",
                                        "42 ",    "bytes ", "{ ",      "} ",       "return "};
    std::mt19937 random(seed);
    Bytes text;
    while (text.size() < size)
        text += words[random() % 15];
    // The last word may run past the wanted size, so the text is cut to it exactly; the samples
    // depend on sizes such as 65537.
    text.resize(size);
    return text;
}

// Data with next to nothing to compress, which pushes deflate towards stored blocks and long
// literal runs.
Bytes Noise(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Random blocks repeated at distances up to the whole window, with runs between.
Bytes Repeats(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    // The 40000 bytes of noise come first so that the largest distance, 32768, never reaches
    // before the start. For a size below 40000 the loop does not run, and the result is simply the
    // beginning of the noise.
    Bytes bytes = Noise(40000, seed);
    while (bytes.size() < size) {
        const size_t distance = 1 + random() % 32768;
        // Lengths run from 3 to 302. A match holds at most 258 bytes, so the longer repeats need
        // more than one.
        const size_t length = 3 + random() % 300;
        // Copied byte by byte, with the source moving along as the string grows. A distance
        // shorter than the length therefore repeats fresh bytes: distance 1 gives a run of the
        // last byte.
        for (size_t i = 0; i < length; ++i)
            bytes += bytes[bytes.size() - distance];
        bytes.append(random() % 20, static_cast<char>(random() % 3));
    }
    bytes.resize(size);
    return bytes;
}

struct Sample {
    const char* name;
    Bytes data;
};

// The sizes lie around the limits of the format: nothing, one byte, exactly one 32K window, and
// 65537 bytes, two more than a single stored block can hold.
std::vector<Sample> Samples() {
    return {
        {"empty", {}},
        {"one byte", "x"},
        {"32K text", Text(32768, 1)},
        {"64K+1 text", Text(65537, 2)},
        {"noise", Noise(70000, 3)},
        {"repeats", Repeats(150000, 4)},
        {"zeros", Bytes(100000, '\0')},
    };
}

// The asserts leave only this helper, so the loops that call it go on to their next stream.
// Comparing inside ASSERT_TRUE keeps a failure from printing the whole data.
void ExpectSame(const Bytes& stream, const Bytes& data, const std::string& what) {
    const Result whole = OurInflate(stream);
    ASSERT_TRUE(whole.accepted) << what << ": " << whole.fault;
    ASSERT_TRUE(whole.bytes == data) << what;
}

TEST(Inflate, EveryLevelAndStrategy) {
    // With seven samples and ten levels these five strategies make 350 streams. Level 0 stores the
    // data, Z_HUFFMAN_ONLY makes no matches, and Z_FIXED keeps to the fixed codes.
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const Sample& sample : Samples())
        for (int strategy : strategies)
            for (int level = 0; level <= 9; ++level)
                ExpectSame(Deflate(sample.data, level, 15, strategy), sample.data,
                           std::string(sample.name) + " level " + std::to_string(level) +
                               " strategy " + std::to_string(strategy));
}

TEST(Inflate, EveryWindowSize) {
    for (const Sample& sample : Samples())
        for (int windowBits = 9; windowBits <= 15; ++windowBits)
            for (int level : {1, 6, 9})
                ExpectSame(Deflate(sample.data, level, windowBits), sample.data,
                           std::string(sample.name) + " window " + std::to_string(windowBits) +
                               " level " + std::to_string(level));
}

TEST(Inflate, FlushesMakeEmptyStoredBlocksAndFreshStarts) {
    // Flushing every 1000 bytes makes 100 pieces. Every 33333 makes four, the last of a single
    // byte, so a full flush and a sync flush both occur in either case.
    const Bytes data = Repeats(100000, 5);
    for (size_t every : {size_t{1000}, size_t{33333}})
        for (int level : {0, 1, 6})
            ExpectSame(Deflate(data, level, 15, Z_DEFAULT_STRATEGY, every), data,
                       "flush every " + std::to_string(every));
}

TEST(Inflate, AnyInputPiecesAndOutputBuffers) {
    struct Feeding {
        std::vector<size_t> in;
        // The output buffer size for each Run call. At 1 the inflater has to stop and resume
        // inside matches, also when the whole input is already there.
        size_t out;
    } feedings[] = {
        {{1}, 1},     {{1}, 65536},    {{7, 1, 3}, 4099}, {{SIZE_MAX}, 1},
        {{65536}, 3}, {{4095}, 32769}, {{2}, 258},        {{SIZE_MAX}, 65536},
    };
    const Bytes stored = Deflate(Repeats(70000, 6), 0);
    // The repeats and the zeros are over the limit and are left out here; larger repeats follow
    // after this loop with the bigger buffers only.
    for (const Sample& sample : Samples()) {
        // Small samples only with 1-byte buffers: a call per byte.
        if (sample.data.size() > 70000) continue;
        for (int level : {0, 1, 9})
            for (const Feeding& feeding : feedings) {
                const Bytes stream = Deflate(sample.data, level);
                const Result result = OurInflate(stream, feeding.in, feeding.out);
                ASSERT_TRUE(result.accepted) << sample.name << ": " << result.fault;
                ASSERT_TRUE(result.bytes == sample.data)
                    << sample.name << " level " << level << " in " << feeding.in[0] << " out "
                    << feeding.out;
            }
    }
    // Data longer than several windows, so that distances reach back across the borders between
    // output buffers. Buffers under 100 bytes are skipped, which leaves five of the eight
    // feedings.
    const Bytes repeats = Repeats(150000, 7);
    const Bytes stream = Deflate(repeats, 9);
    for (const Feeding& feeding : feedings) {
        if (feeding.out < 100) continue;
        const Result result = OurInflate(stream, feeding.in, feeding.out);
        ASSERT_TRUE(result.accepted && result.bytes == repeats) << feeding.out;
    }
}

TEST(Inflate, IgnoresBytesAfterTheCheckValue) {
    const Bytes data = Text(5000, 8);
    const Bytes withTail = Deflate(data, 6) + "tail bytes";
    // With SIZE_MAX the tail lies in the same piece as the check value; with 1 it would have to be
    // pulled separately. Neither may change the verdict or the bytes.
    for (size_t piece : {size_t{1}, size_t{3}, SIZE_MAX}) {
        const Result result = OurInflate(withTail, {piece});
        EXPECT_TRUE(result.accepted && result.bytes == data) << piece << ": " << result.fault;
    }
}

// Deflate bits written by hand, first bit lowest.
class BitWriter {
  public:
    // Each value goes out from its lowest bit, and a new byte starts whenever the bit count is a
    // multiple of 8. Bits(1, 1).Bits(2, 2) sets bits 0 and 2 of the first byte, which becomes 5.
    BitWriter& Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ % 8 == 0) bytes_ += '\0';
            // Bits past the value's 32 are zeros.
            if (i < 32 && (value >> i & 1)) bytes_.back() = static_cast<char>(bytes_.back() | 1 << used_ % 8);
            ++used_;
        }
        return *this;
    }
    // A Huffman code: its bits go first bit first from the most significant.
    BitWriter& Code(uint32_t code, int length) {
        // Huffman codes run the other way from plain numbers: Code(2, 2) is binary 10 and writes
        // the 1 first, where Bits(2, 2) would write the 0 first.
        for (int i = length - 1; i >= 0; --i)
            Bits(code >> i & 1, 1);
        return *this;
    }
    BitWriter& Align() {
        // Rounds the bit count up to a whole byte: 3 becomes 8, and 8 stays 8. The bits passed
        // over are already zero.
        used_ = (used_ + 7) / 8 * 8;
        return *this;
    }
    // Wraps the bits in a zlib header and the check value of the given content, high byte first.
    // Giving a broken stream the content a careless decoder would produce makes its check value
    // match, so that the broken rule itself has to be noticed. The bits are not changed, so it can
    // be called repeatedly.
    Bytes Stream(const Bytes& content) {
        const uint32_t adler =
            Adler32(1, reinterpret_cast<const uint8_t*>(content.data()), content.size());
        Bytes stream = "\x78\x9c" + bytes_;
        for (int i = 3; i >= 0; --i)
            stream += static_cast<char>(adler >> (8 * i));
        return stream;
    }
    // Public so that stored data can be appended directly. Do this only at a byte border: the bit
    // count does not see these bytes, but stays a multiple of 8, so the next Bits call starts a
    // fresh byte.
    Bytes bytes_;

  private:
    size_t used_ = 0;
};

// A dynamic block header whose code length code gives symbols 0..15 four bits each.
BitWriter DynamicHeader(bool last, const std::vector<uint8_t>& literals,
                        const std::vector<uint8_t>& distances) {
    BitWriter w;
    w.Bits(last, 1).Bits(2, 2);
    // The counts are sent less 257 and less 1, so the lists need at least 257 and 1 entries;
    // shorter ones would wrap around in the subtraction.
    w.Bits(static_cast<uint32_t>(literals.size() - 257), 5)
        .Bits(static_cast<uint32_t>(distances.size() - 1), 5)
        .Bits(19 - 4, 4);
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // Sixteen codes of four bits fill the code exactly, and codes of equal length are numbered in
    // symbol order. The code for length n is thus n itself, which is why the loops below can write
    // the length as its own code.
    for (int symbol : order)
        w.Bits(symbol < 16 ? 4 : 0, 3);
    for (uint8_t length : literals)
        w.Code(length, 4);
    for (uint8_t length : distances)
        w.Code(length, 4);
    return w;
}

// Literal 'a' one bit (0), end of block two (10), length 3 two (11).
std::vector<uint8_t> SmallLiterals() {
    std::vector<uint8_t> lengths(258, 0);
    // The lengths fill the code exactly: 1/2 + 1/4 + 1/4 = 1. The tests change single entries to
    // make it incomplete or over-subscribed.
    lengths['a'] = 1;
    lengths[256] = 2;
    lengths[257] = 2;
    return lengths;
}

TEST(Inflate, FormatRules) {
    // Starts a block with the last-block bit set and type 1, the fixed codes.
    const auto fixedStart = [] { return BitWriter().Bits(1, 1).Bits(1, 2); };
    // Fixed codes: literal 'a' is 0x30+0x61 in eight bits, end of block seven zero bits,
    // length 3 is 0000001, distance code d is d in five bits.
    const auto literalA = [](BitWriter& w) -> BitWriter& { return w.Code(0x30 + 'a', 8); };
    // For a refused stream the fault is a part of the text our inflater must report. An empty one
    // is found in any text, so for accepted streams the verdict alone decides.
    struct Case {
        const char* name;
        Bytes stream;
        const char* fault; // empty: accepted
    };
    std::vector<Case> cases;
    {
        BitWriter w = fixedStart();
        // Literal a, length 3, distance 1 and the end of the block: the match copies the one a
        // three times and gives aaaa.
        literalA(w).Code(1, 7).Code(0, 5).Code(0, 7);
        cases.push_back({"fixed: a, then 3 x distance 1", w.Stream("aaaa"), ""});
        cases.push_back({"bytes after the check value", w.Stream("aaaa") + "junk", ""});
        Bytes wrongCheck = w.Stream("aaaa");
        wrongCheck.back() ^= 1;
        cases.push_back({"wrong check value", wrongCheck, "bad check value"});
        // The 30 bits of the block take four bytes after the two of the header, so eight bytes
        // keep only half of the four-byte check value.
        cases.push_back({"check value cut", w.Stream("aaaa").substr(0, 8), "ends before"});
        Bytes header = w.Stream("aaaa");
        header[0] = 0x77; // method 7
        // The two header bytes, read as one number, must be divisible by 31. 0x7700 leaves 22, so
        // 9 is added; the header check then passes and only the method is wrong.
        header[1] = static_cast<char>(31 - (0x7700 % 31));
        cases.push_back({"method 7", header, "bad header"});
        header[0] = static_cast<char>(0x88); // window 2^16
        header[1] = static_cast<char>(31 - (0x8800 % 31));
        cases.push_back({"window size 2^16", header, "bad header"});
        header[0] = 0x78;
        // Bit 0x20 asks for a dictionary. 0x7820 is divisible by 31 already, so 31 is added and
        // the byte becomes 0x3F, which still has that bit set.
        header[1] = static_cast<char>(0x20 + 31 - ((0x7800 + 0x20) % 31)); // preset dictionary
        cases.push_back({"preset dictionary", header, "dictionary"});
        // One more than the valid 0x9C, so the number is no longer divisible by 31.
        header[1] = static_cast<char>(0x9d);
        cases.push_back({"header check", header, "bad header"});
        cases.push_back({"empty", "", "ends before"});
        cases.push_back({"header only", "\x78\x9c", "ends before"});
    }
    {
        BitWriter w = fixedStart();
        w.Code(1, 7).Code(0, 5).Code(0, 7);
        // The content a decoder reading zeros before the start would give.
        cases.push_back({"distance before the start", w.Stream(Bytes(3, '\0')), "too far back"});
        // Reading a zero before the start would copy 0, a, 0. That is the content given here, so
        // the check value would not reveal the mistake.
        BitWriter far = fixedStart();
        literalA(far).Code(1, 7).Code(1, 5).Code(0, 7); // distance 2 after one byte
        cases.push_back(
            {"distance beyond the output", far.Stream(Bytes("a\0a\0", 4)), "too far back"});
    }
    {
        BitWriter w = fixedStart();
        // The fixed code has places for symbols 286 and 287, but no length belongs to them. 280 is
        // 0xC0, so 286 is 0xC6.
        literalA(w).Code(0xC6, 8).Code(0, 7); // literal/length symbol 286
        cases.push_back({"symbol 286", w.Stream("a"), "bad code"});
        BitWriter d = fixedStart();
        // Five bits can also name distance symbols 30 and 31, for which no distance exists.
        literalA(d).Code(1, 7).Code(30, 5).Code(0, 7);
        cases.push_back({"distance symbol 30", d.Stream("aaaa"), "bad code"});
        BitWriter t = BitWriter().Bits(1, 1).Bits(3, 2);
        cases.push_back({"block type 3", t.Stream(""), "bad block type"});
    }
    {
        // A stored block starts at a byte border with its length and the same length inverted: 3
        // and 0xFFFC. The bad block further down differs from this in one bit.
        BitWriter w = BitWriter().Bits(1, 1).Bits(0, 2).Align().Bits(3, 16).Bits(0xFFFC, 16);
        w.bytes_ += "abc";
        cases.push_back({"stored", w.Stream("abc"), ""});
        BitWriter bad = BitWriter().Bits(1, 1).Bits(0, 2).Align().Bits(3, 16).Bits(0xFFFD, 16);
        bad.bytes_ += "abc";
        cases.push_back({"stored lengths differ", bad.Stream("abc"), "bad stored length"});
        // An empty stored block ends on a byte border, and the next block header follows there at
        // once.
        BitWriter empty = BitWriter().Bits(0, 1).Bits(0, 2).Align().Bits(0, 16).Bits(0xFFFF, 16);
        empty.Bits(1, 1).Bits(1, 2).Code(0, 7);
        cases.push_back({"empty stored block, then a fixed one", empty.Stream(""), ""});
    }
    {
        // One distance code of one bit: incomplete, allowed; its missing code is invalid.
        BitWriter w = DynamicHeader(true, SmallLiterals(), {1});
        // Literal a, length 3 (11), the distance code's single bit 0 for distance 1, and the end
        // (10). The next stream sends 1 for the distance, a code that no symbol has.
        w.Code(0, 1).Code(3, 2).Code(0, 1).Code(2, 2);
        cases.push_back({"one one-bit distance code", w.Stream("aaaa"), ""});
        BitWriter other = DynamicHeader(true, SmallLiterals(), {1});
        other.Code(0, 1).Code(3, 2).Code(1, 1).Code(2, 2);
        cases.push_back({"the missing distance code", other.Stream("aaaa"), "bad code"});
        // A single distance length of 0 means that there are no distance codes. This is valid as
        // long as the block has no match.
        BitWriter none = DynamicHeader(true, SmallLiterals(), {0});
        none.Code(0, 1).Code(2, 2);
        cases.push_back({"no distance codes, no match", none.Stream("a"), ""});
        BitWriter used = DynamicHeader(true, SmallLiterals(), {0});
        used.Code(0, 1).Code(3, 2).Code(0, 1).Code(2, 2);
        cases.push_back({"no distance codes, a match", used.Stream("aaaa"), "bad code"});
        // One code of two bits fills only a quarter. The exception for incomplete codes covers
        // just a single code of one bit.
        BitWriter two = DynamicHeader(true, SmallLiterals(), {2});
        two.Code(0, 1).Code(2, 2);
        cases.push_back({"one two-bit distance code", two.Stream("a"), "bad code lengths"});
    }
    {
        std::vector<uint8_t> incomplete = SmallLiterals();
        // Without length symbol 257 the code fills only 1/2 + 1/4 and is incomplete.
        incomplete[257] = 0;
        BitWriter w = DynamicHeader(true, incomplete, {1});
        w.Code(0, 1).Code(2, 2);
        cases.push_back({"incomplete literal/length code", w.Stream("a"), "bad code lengths"});
        std::vector<uint8_t> over = SmallLiterals();
        // One more code of two bits brings the sum to 5/4, more than there is room for.
        over['b'] = 2;
        BitWriter o = DynamicHeader(true, over, {1});
        o.Code(0, 1).Code(2, 2);
        cases.push_back({"over-subscribed literal/length code", o.Stream("a"), "bad code lengths"});
        std::vector<uint8_t> noEnd = SmallLiterals();
        noEnd[256] = 0;
        // The b takes the place of the end code, so the code is complete again and the missing end
        // of block is the only reason left to refuse it.
        noEnd['b'] = 2;
        BitWriter e = DynamicHeader(true, noEnd, {1});
        e.Code(0, 1);
        cases.push_back({"no end-of-block code", e.Stream("a"), "bad code lengths"});
        std::vector<uint8_t> onlyEnd(257, 0);
        // The exception for a single one-bit code holds for literals and lengths as well.
        onlyEnd[256] = 1;
        BitWriter oe = DynamicHeader(true, onlyEnd, {1});
        oe.Code(0, 1);
        cases.push_back({"only an end-of-block code", oe.Stream(""), ""});
    }
    {
        // Code length codes: all 19 of three bits is over-subscribed; a repeat first.
        BitWriter w;
        // Counts of 0, 0 and 15 stand for 257 literal/length codes, one distance code and all 19
        // code length codes. Nineteen codes of three bits exceed the eight places there are.
        w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(15, 4);
        for (int i = 0; i < 19; ++i)
            w.Bits(3, 3);
        cases.push_back({"over-subscribed code length code", w.Stream(""), "bad code lengths"});
        BitWriter r;
        r.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4);
        r.Bits(2, 3).Bits(2, 3).Bits(2, 3).Bits(2, 3); // 16, 17, 18, 0: two bits each
        r.Code(1, 2).Bits(0, 2);                       // 16 first (the codes: 0, 16, 17, 18)
        cases.push_back({"repeat with nothing before", r.Stream(""), "bad code lengths"});
        BitWriter l;
        l.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4);
        l.Bits(2, 3).Bits(2, 3).Bits(2, 3).Bits(2, 3);
        // Code 3 is symbol 18, which repeats zeros 11 + 127 = 138 times. Two of them make 276,
        // past the 257 + 1 lengths announced.
        l.Code(3, 2).Bits(127, 7).Code(3, 2).Bits(127, 7); // 2 x 138 zeros of 258
        cases.push_back({"zeros past the last length", l.Stream(""), "bad code lengths"});
        BitWriter nothing;
        nothing.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(0, 12);
        // At one bit each, the 258 lengths fit in these 300 bits, so the stream is not refused
        // merely for running out of input.
        nothing.Bits(0, 300); // every length decodes as 0: no end-of-block code
        cases.push_back({"no code length codes", nothing.Stream(""), "bad code lengths"});
        BitWriter many;
        // 30 + 257 = 287, while the format allows 286 literal/length codes at most.
        many.Bits(1, 1).Bits(2, 2).Bits(30, 5).Bits(0, 5).Bits(15, 4).Bits(0, 19 * 3);
        cases.push_back({"287 literal/length codes", many.Stream(""), "bad code lengths"});
    }
    {
        // Content whose check value ends in a zero byte: without that byte the stream
        // still ends where zeros would read as the right value.
        Bytes content = "a";
        // The check value is sent high byte first, so its low byte is the last byte of the stream.
        // Letters are added until that byte is zero.
        while (Adler32(1, reinterpret_cast<const uint8_t*>(content.data()), content.size()) & 0xFF)
            content += static_cast<char>('a' + content.size() % 7);
        BitWriter w = BitWriter().Bits(1, 1).Bits(0, 2).Align();
        w.Bits(static_cast<uint32_t>(content.size()), 16)
            .Bits(static_cast<uint32_t>(content.size()) ^ 0xFFFF, 16);
        w.bytes_ += content;
        const Bytes stream = w.Stream(content);
        cases.push_back({"the whole stream", stream, ""});
        cases.push_back(
            {"without its last byte, a zero", stream.substr(0, stream.size() - 1), "ends before"});
    }
    for (const Case& c : cases) {
        // Running zlib on the same stream tests the table itself: an expectation that zlib does
        // not share fails under its own label.
        const Result zlib = ZlibInflate(c.stream);
        const Result ours = OurInflate(c.stream);
        const bool accepted = *c.fault == '\0';
        EXPECT_EQ(zlib.accepted, accepted) << c.name << " (zlib)";
        EXPECT_EQ(ours.accepted, accepted) << c.name << ": " << ours.fault;
        // Refused for the right reason, not only by the check value at the end.
        EXPECT_NE(ours.fault.find(c.fault), std::string::npos) << c.name << ": " << ours.fault;
        if (zlib.accepted && ours.accepted) {
            EXPECT_EQ(ours.bytes, zlib.bytes) << c.name;
        }
    }
}

// Every single-bit change and every cut of a few streams, and random damage of more:
// ours refuses what zlib refuses and agrees on the bytes of what it accepts.
void CompareDamaged(const Bytes& stream, const std::string& what) {
    // An assert in here leaves only the lambda, so the remaining changes and cuts are still
    // compared after a mismatch.
    const auto compare = [&](const Bytes& damaged, const std::string& how) {
        const Result zlib = ZlibInflate(damaged);
        // The first piece of five bytes forces an early refill, so the damage is also met across a
        // border between pieces.
        const Result ours = OurInflate(damaged, {5, 4096});
        ASSERT_EQ(ours.accepted, zlib.accepted) << what << ", " << how << ": " << ours.fault;
        if (zlib.accepted) {
            ASSERT_TRUE(ours.bytes == zlib.bytes) << what << ", " << how;
        }
    };
    for (size_t bit = 0; bit < stream.size() * 8; ++bit) {
        Bytes damaged = stream;
        // Bit 10, for example, is bit 2 of byte 1 and flips the mask 4.
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << bit % 8));
        compare(damaged, "bit " + std::to_string(bit));
    }
    for (size_t size = 0; size < stream.size(); ++size)
        compare(stream.substr(0, size), "cut at " + std::to_string(size));
}

TEST(Inflate, DamagedStreamsAsZlibSeesThem) {
    // The inputs are short because a stream of n bytes is inflated 9n times by each side: 8n
    // flipped bits and n cuts.
    const Bytes text = Text(3000, 9);
    CompareDamaged(Deflate(text, 9), "dynamic");
    CompareDamaged(Deflate(text, 6, 15, Z_FIXED), "fixed");
    CompareDamaged(Deflate(text.substr(0, 300), 0), "stored");
    CompareDamaged(Deflate(Repeats(2000, 10), 1, 15, Z_RLE), "runs");
    CompareDamaged(Deflate(Bytes(), 6), "empty");

    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        const Bytes data =
            round % 2 ? Text(random() % 5000, round) : Repeats(random() % 5000, round);
        // The strategies of zlib are numbered 0 to 4, so the remainder by 5 can pick each of them.
        Bytes stream =
            Deflate(data, static_cast<int>(random() % 10), 15, static_cast<int>(random() % 5));
        const int changes = 1 + static_cast<int>(random() % 4);
        // A byte may happen to get its old value back, and the stream then stays whole. Both sides
        // must accept it in that case.
        for (int i = 0; i < changes; ++i)
            stream[random() % stream.size()] = static_cast<char>(random());
        const Result zlib = ZlibInflate(stream);
        const Result ours = OurInflate(stream, {1 + random() % 100});
        // Stops at the first mismatch and names the round, which is also the seed of that round's
        // data.
        ASSERT_EQ(ours.accepted, zlib.accepted) << "round " << round << ": " << ours.fault;
        if (zlib.accepted) {
            ASSERT_TRUE(ours.bytes == zlib.bytes) << "round " << round;
        }
    }
}

TEST(Inflate, Adler32MatchesZlib) {
    // 0xFF runs make the largest sums: past one reduction block (5,552 bytes) and many.
    const Bytes inputs[] = {"", "Wikipedia", Bytes(6000, '\xFF'), Bytes(100000, '\xFF'),
                            Noise(70001, 12)};
    for (const Bytes& input : inputs) {
        const auto* data = reinterpret_cast<const uint8_t*>(input.data());
        const uLong expected = adler32(1, reinterpret_cast<const Bytef*>(input.data()),
                                       static_cast<uInt>(input.size()));
        EXPECT_EQ(Adler32(1, data, input.size()), expected) << input.size();
        // The value of the first third is passed in as the start for the rest, and the result must
        // equal the one from a single call. For the empty input both parts are empty and the value
        // stays 1.
        const size_t split = input.size() / 3;
        EXPECT_EQ(Adler32(Adler32(1, data, split), data + split, input.size() - split), expected);
    }
}

} // namespace
