#include "ZlibEncoder.h"

#if STUBPACK_LIBDEFLATE
#include <cmath>
#include <cstdint>

#include <libdeflate.h>
#else
#include <zlib.h>
#endif

int ZlibEncoder::MaxLevel() {
    return STUBPACK_LIBDEFLATE ? 12 : 9;
}

const char* ZlibEncoder::Library() {
    return STUBPACK_LIBDEFLATE ? "libdeflate" : "zlib";
}

const char* ZlibEncoder::LibraryVersion() {
#if STUBPACK_LIBDEFLATE
    return LIBDEFLATE_VERSION_STRING;
#else
    return ZLIB_VERSION;
#endif
}

#if STUBPACK_LIBDEFLATE

namespace {

// The quick look: up to four samples spread over the input, each compressed at the
// fastest level; the input counts as incompressible when none shrinks by 3 %.
constexpr size_t kSampleSize = 16384;
constexpr int kSamples = 4;

// Whether the bytes' frequencies alone show that `sample` shrinks: below 7.2 bits a
// byte of order-0 entropy, Huffman codes save 10 % without a single match. Text and
// most code tell so at a fraction of the cost of compressing the sample.
bool SkewedBytes(std::string_view sample) {
    uint32_t counts[256] = {};
    for (const char c : sample)
        ++counts[static_cast<unsigned char>(c)];
    const double total = static_cast<double>(sample.size());
    double bits = 0;
    for (const uint32_t count : counts)
        if (count) bits -= count * std::log2(count / total);
    return bits < 7.2 * total;
}

} // namespace

ZlibEncoder::ZlibEncoder(int level)
    : level_(level < MaxLevel() ? level : MaxLevel()), storer_(libdeflate_alloc_compressor(0)) {
    if (level_ > 0) {
        state_ = libdeflate_alloc_compressor(level_);
        probe_ = libdeflate_alloc_compressor(1);
    }
}

ZlibEncoder::~ZlibEncoder() {
    libdeflate_free_compressor(static_cast<libdeflate_compressor*>(state_));
    libdeflate_free_compressor(static_cast<libdeflate_compressor*>(probe_));
    libdeflate_free_compressor(static_cast<libdeflate_compressor*>(storer_));
}

bool ZlibEncoder::Ready() const {
    return storer_ && (level_ == 0 || (state_ && probe_));
}

bool ZlibEncoder::LooksIncompressible(std::string_view input) {
    char packed[kSampleSize];
    const size_t step = input.size() / kSamples;
    for (int i = 0; i < kSamples; ++i) {
        const std::string_view sample = input.substr(i * step, kSampleSize);
        if (SkewedBytes(sample)) return false;
        const size_t wanted = sample.size() * 97 / 100;
        if (libdeflate_deflate_compress(static_cast<libdeflate_compressor*>(probe_), sample.data(),
                                        sample.size(), packed, wanted) != 0)
            return false;
        if (input.size() <= kSampleSize) break;
    }
    return true;
}

size_t ZlibEncoder::Encode(std::string_view input, std::string& output, bool& compressed) {
    compressed = false;
    if (level_ > 0 && input.size() >= 2 && !LooksIncompressible(input)) {
        auto* compressor = static_cast<libdeflate_compressor*>(state_);
        const size_t start = output.size();
        // Room for one byte less than the stored stream: a stream that needs more is
        // not wanted.
        const size_t room = StoredStreamSize(input.size()) - 1;
        output.resize(start + room);
        const size_t size = libdeflate_zlib_compress(compressor, input.data(), input.size(),
                                                     output.data() + start, room);
        output.resize(start + size);
        if (size > 0) {
            compressed = true;
            return size;
        }
    }
    return Store(input, output);
}

size_t ZlibEncoder::Store(std::string_view input, std::string& output) {
    auto* storer = static_cast<libdeflate_compressor*>(storer_);
    const size_t start = output.size();
    const size_t room = libdeflate_zlib_compress_bound(storer, input.size());
    output.resize(start + room);
    const size_t size =
        libdeflate_zlib_compress(storer, input.data(), input.size(), output.data() + start, room);
    output.resize(start + size);
    return size;
}

#else

namespace {

z_stream* NewDeflater(int level) {
    auto* z = new z_stream{};
    // memLevel 9: the largest hash table, the best matches zlib can find.
    if (deflateInit2(z, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) == Z_OK) return z;
    delete z;
    return nullptr;
}

void DeleteDeflater(void* state) {
    if (!state) return;
    auto* z = static_cast<z_stream*>(state);
    deflateEnd(z);
    delete z;
}

// The whole of `input` as one zlib stream into at most `room` bytes; 0 when it needs
// more.
size_t Deflate(void* state, std::string_view input, std::string& output, size_t room) {
    auto* z = static_cast<z_stream*>(state);
    deflateReset(z);
    const size_t start = output.size();
    output.resize(start + room);
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z->avail_in = static_cast<uInt>(input.size());
    z->next_out = reinterpret_cast<Bytef*>(output.data() + start);
    z->avail_out = static_cast<uInt>(room);
    const bool done = deflate(z, Z_FINISH) == Z_STREAM_END;
    output.resize(start + (done ? z->total_out : 0));
    return done ? z->total_out : 0;
}

} // namespace

ZlibEncoder::ZlibEncoder(int level)
    : level_(level < MaxLevel() ? level : MaxLevel()), storer_(NewDeflater(Z_NO_COMPRESSION)) {
    if (level_ > 0) state_ = NewDeflater(level_);
}

ZlibEncoder::~ZlibEncoder() {
    DeleteDeflater(state_);
    DeleteDeflater(storer_);
}

bool ZlibEncoder::Ready() const {
    return storer_ && (level_ == 0 || state_);
}

size_t ZlibEncoder::Encode(std::string_view input, std::string& output, bool& compressed) {
    compressed = false;
    if (level_ > 0) {
        const size_t size = Deflate(state_, input, output, StoredStreamSize(input.size()) - 1);
        if (size > 0) {
            compressed = true;
            return size;
        }
    }
    return Store(input, output);
}

size_t ZlibEncoder::Store(std::string_view input, std::string& output) {
    // Exactly the stored stream's size: zlib's deflateBound is short of it at level 0.
    return Deflate(storer_, input, output, StoredStreamSize(input.size()));
}

#endif
