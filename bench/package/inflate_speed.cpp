// Decoding speed of the inflater against zlib's inflate, side by side: the files given
// are joined, compressed once into one zlib stream (level 6), and inflated as the
// record reader does it, 64 KiB of input and 64 KiB of output at a time, by each in
// turn; the best of five rounds counts.
//
//   bench_inflate_speed FILE...
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "package/Inflate.h"

namespace {

constexpr size_t kPiece = 65536;

// The input side of the inflater under test: a cursor over the compressed stream, which must
// outlive it. Pull hands out pointers into the stream without copying and returns 0 at its end. A
// stream of 150000 bytes comes as 65536, 65536 and 18928 bytes.
struct Source {
    const std::string* stream;
    size_t at = 0;
    static size_t Pull(void* context, const uint8_t*& data) {
        auto* source = static_cast<Source*>(context);
        const size_t left = source->stream->size() - source->at;
        const size_t size = left < kPiece ? left : kPiece;
        data = reinterpret_cast<const uint8_t*>(source->stream->data() + source->at);
        source->at += size;
        return size;
    }
};

// Bytes out, or 0 on failure.
size_t Ours(const std::string& stream, Inflater& inflater, std::vector<uint8_t>& out) {
    Source source{&stream};
    // Pull is a plain function, so the cursor travels as its context pointer. Reset lets one
    // inflater serve all rounds.
    inflater.Reset(Source::Pull, &source);
    size_t total = 0;
    for (;;) {
        size_t produced = 0;
        // Each piece overwrites the one before it in `out`, as only the number of bytes is kept. A
        // step that is neither End nor Damaged asks for another piece.
        const InflateStep step = inflater.Run(out.data(), kPiece, produced);
        total += produced;
        if (step == InflateStep::End) return total;
        if (step == InflateStep::Damaged) return 0;
    }
}

// The same work through zlib with the same piece sizes, also returning 0 on failure so that main
// can check both alike.
size_t Zlib(const std::string& stream, std::vector<uint8_t>& out) {
    z_stream z{};
    inflateInit(&z);
    size_t at = 0;
    size_t total = 0;
    int rc = Z_OK;
    // Z_STREAM_END is the good way out. A stream that breaks off early gives inflate neither input
    // nor progress, so it returns Z_BUF_ERROR, which ends the loop too and makes the result 0.
    while (rc == Z_OK) {
        // Refilled only when used up: inflate also stops when the output piece is full, and the
        // input left over must then be kept.
        if (z.avail_in == 0) {
            const size_t size = stream.size() - at < kPiece ? stream.size() - at : kPiece;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data() + at));
            z.avail_in = static_cast<uInt>(size);
            at += size;
        }
        z.next_out = out.data();
        z.avail_out = kPiece;
        rc = inflate(&z, Z_NO_FLUSH);
        total += kPiece - z.avail_out;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? total : 0;
}

template <typename F> double Seconds(F decode) {
    // The steady clock does not jump when the system time is set, so a difference cannot be
    // distorted that way.
    const auto start = std::chrono::steady_clock::now();
    decode();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    std::string data;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        data.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The upper limit for the compressed size. compress2 takes it as the room available and puts
    // the real size in its place, to which the string is then cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string stream(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  6) != Z_OK)
        return 1;
    stream.resize(size);

    std::vector<uint8_t> out(kPiece);
    // Made once, outside the timed calls, so that its allocation does not count.
    auto* inflater = new Inflater;
    size_t oursBytes = 0;
    size_t zlibBytes = 0;
    // Taking turns, five times each, so that both see the same machine.
    double ours = 1e9;
    double zlib = 1e9;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, Seconds([&] { oursBytes = Ours(stream, *inflater, out); }));
        zlib = std::min(zlib, Seconds([&] { zlibBytes = Zlib(stream, out); }));
    }
    // A decoder that failed returned 0, and one that stopped early returned too little; in either
    // case its time means nothing and no speed is printed.
    if (oursBytes != data.size() || zlibBytes != data.size()) {
        std::fprintf(stderr, "decoding failed: %zu, %zu of %zu bytes\n", oursBytes, zlibBytes,
                     data.size());
        return 1;
    }
    const double mib = static_cast<double>(data.size()) / 1048576.0;
    // Speed is the inverse of time, so the last figure divides zlib's time by ours: 0.5 s for ours
    // and 0.6 s for zlib print 1.20, and above 1 ours is the faster.
    std::printf("%.1f MiB (compressed %.1f MiB): ours %.3f s (%.0f MiB/s), zlib %s %.3f s "
                "(%.0f MiB/s), ours/zlib speed %.2f\n",
                mib, static_cast<double>(stream.size()) / 1048576.0, ours, mib / ours,
                zlibVersion(), zlib, mib / zlib, zlib / ours);
    return 0;
}
