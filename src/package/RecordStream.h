// Walks the file records of one package volume and hands out, per record, its
// header fields and its body in pieces. Memory stays bounded whatever the sizes: the
// volume is read in pieces of at most kPieceSize bytes, compressed records are
// inflated as they are read, and the buffers are allocated once per stream.
//
// A record is a signed 32-bit length L and abs(L) bytes: a zlib stream when L > 0,
// stored bytes otherwise. Its content is the header text, a byte 0, and the body.
// zlib inflates the compressed records and checks their Adler-32.
// The first records of a package (its header-block count) are the header blocks; the
// count runs over all volumes, so a continuation volume passes the records read
// before it. A damaged record (inflate error, short read, a length that runs past the
// end of the records) is reported as a result; the stream then stays damaged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "package/ByteSource.h"
#include "package/RecordHeader.h"
#include "package/Trailer.h"

struct z_stream_s;

struct RecordInfo {
    RecordHeader header;
    std::string headerText; // the header as stored, before the first byte 0
    bool compressed = false;
    int64_t offset = 0;       // of the record's length field
    int64_t storedLength = 0; // bytes after the length field
};

enum class RecordStep { Record, End, Damaged };
enum class BodyStep { Piece, End, Damaged };

class RecordStream {
  public:
    static constexpr size_t kPieceSize = 65536;
    // A header longer than this without its byte 0 is no header: the record is skipped.
    static constexpr size_t kMaxHeaderSize = 65536;

    // Records lie from `start` to `recordsEnd` (where the trailer begins).
    // `recordsBefore` counts the records of earlier volumes.
    RecordStream(ByteSource& source, int64_t start, int64_t recordsEnd, uint32_t headerBlockCount,
                 int64_t recordsBefore = 0);
    // The records of the volume whose trailer ReadTrailer found at `place`: from the
    // package start to the trailer.
    RecordStream(ByteSource& source, const TPackageTrailer& trailer, const TrailerPlace& place,
                 int64_t recordsBefore = 0)
        : RecordStream(source, trailer.packageStart, place.trailerStart, trailer.headerBlockCount,
                       recordsBefore) {}
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Moves to the next file record, reading through what is left of the current one.
    // Header blocks and records without a header are passed over.
    RecordStep Next();
    const RecordInfo& Current() const { return current_; }
    // The next piece of the current record's body, valid until the next call.
    BodyStep ReadBody(std::string_view& piece);

    // Why the stream is damaged: the record, its offset and the cause.
    const std::string& Fault() const { return fault_; }
    // Records read so far, header blocks included, over all volumes.
    int64_t RecordsRead() const { return recordsRead_; }
    // Offset just past the last header block; 0 until it has been passed.
    int64_t FirstRecordOffset() const { return firstRecordOffset_; }

    // Called after every piece read from the source, so that a user interface stays
    // alive while a large record is read.
    void SetPieceHook(void (*hook)(void* context), void* context);

  private:
    void StartContent();
    // Fills `out_` with the next content bytes; false at the end of the content or
    // when the record is damaged.
    bool Refill();
    // Reads the next piece of the record (at most kPieceSize bytes).
    size_t ReadPiece();
    bool ReadHeader(std::string& header);
    bool Drain();
    bool Damage(const std::string& cause);

    ByteSource& source_;
    int64_t offset_;
    const int64_t recordsEnd_;
    const uint32_t headerBlockCount_;
    int64_t recordsRead_;
    int64_t firstRecordOffset_ = 0;

    RecordInfo current_;
    bool inRecord_ = false;
    bool contentEnded_ = false;
    bool damaged_ = false;
    std::string fault_;
    int64_t contentOffset_ = 0;   // next byte of the record to read
    int64_t contentLeft_ = 0;     // bytes of the record not yet read
    std::unique_ptr<char[]> in_;  // compressed input
    std::unique_ptr<char[]> out_; // content, inflated or stored
    size_t outBegin_ = 0;
    size_t outEnd_ = 0;
    // zlib's stream state; made once and reset for every compressed record.
    std::unique_ptr<z_stream_s> inflater_;
    bool inflaterReady_ = false;

    void (*hook_)(void*) = nullptr;
    void* hookContext_ = nullptr;
};
