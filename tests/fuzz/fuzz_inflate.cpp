// The inflater against zlib's inflate on any input: both accept and give the same bytes,
// or both refuse. The first byte picks the input pieces, the output buffer and the
// form of the rest: a stream as it is, or content that this target compresses itself
// (level and strategy from the second byte) and then changes at one byte, so that deep
// paths of valid streams are reached as often as the damaged ones.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "package/Inflate.h"

namespace {

struct Outcome {
    bool accepted = false;
    std::string bytes;
};

// The streams and buffers live across runs: allocating them for every input would take
// most of the time.
Outcome Zlib(const std::string& stream) {
    static z_stream z{};
    static bool ready = inflateInit(&z) == Z_OK;
    FUZZ_CHECK(ready);
    inflateReset(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    Outcome outcome;
    int rc;
    do {
        static char buffer[65536];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        outcome.bytes.append(buffer, sizeof buffer - z.avail_out);
    } while (rc == Z_OK);
    outcome.accepted = rc == Z_STREAM_END;
    return outcome;
}

struct Feed {
    const std::string* stream;
    size_t piece;
    size_t at = 0;
    static size_t Pull(void* context, const uint8_t*& data) {
        auto* feed = static_cast<Feed*>(context);
        const size_t left = feed->stream->size() - feed->at;
        const size_t size = left < feed->piece ? left : feed->piece;
        data = reinterpret_cast<const uint8_t*>(feed->stream->data() + feed->at);
        feed->at += size;
        return size;
    }
};

Outcome Ours(const std::string& stream, size_t piece, size_t bufferSize) {
    static Inflater* const inflater = new Inflater;
    Feed feed{&stream, piece};
    inflater->Reset(Feed::Pull, &feed);
    static std::vector<uint8_t> buffer(1 << 20);
    Outcome outcome;
    for (;;) {
        size_t produced = 0;
        const InflateStep step = inflater->Run(buffer.data(), bufferSize, produced);
        FUZZ_CHECK(produced <= bufferSize);
        FUZZ_CHECK(step != InflateStep::Full || produced == bufferSize);
        outcome.bytes.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if (step != InflateStep::Full) {
            outcome.accepted = step == InflateStep::End;
            FUZZ_CHECK(outcome.accepted == (*inflater->Fault() == '\0'));
            return outcome;
        }
    }
}

std::string Compress(std::string_view content, int level, int strategy) {
    static z_stream z{};
    static bool ready = deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    FUZZ_CHECK(ready);
    deflateReset(&z);
    deflateParams(&z, level, strategy);
    std::string out(deflateBound(&z, content.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    FUZZ_CHECK(deflate(&z, Z_FINISH) == Z_STREAM_END);
    out.resize(z.total_out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const size_t kPieces[8] = {1, 2, 3, 7, 64, 4093, 65536, SIZE_MAX};
    static const size_t kBuffers[8] = {1, 2, 5, 258, 4099, 32768, 65536, 1 << 20};
    const size_t piece = kPieces[data[0] & 7];
    const size_t bufferSize = kBuffers[data[0] >> 3 & 7];
    std::string stream;
    if (data[0] & 0x40) {
        // Content compressed here, then one byte changed (none when the change is 0).
        const int level = data[1] % 10;
        const int strategy = data[1] / 10 % 5;
        stream = Compress(AsText(data + 3, size - 3), level, strategy);
        if (data[2] != 0) stream[(size * 131 + data[2]) % stream.size()] ^= data[2];
    } else {
        stream.assign(AsText(data + 1, size - 1));
    }
    const Outcome zlib = Zlib(stream);
    const Outcome ours = Ours(stream, piece, bufferSize);
    FUZZ_CHECK(ours.accepted == zlib.accepted);
    if (zlib.accepted) FUZZ_CHECK(ours.bytes == zlib.bytes);
    if ((data[0] & 0x40) && data[2] == 0) FUZZ_CHECK(ours.accepted);
    return 0;
}
