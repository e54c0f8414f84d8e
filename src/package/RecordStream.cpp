#include "package/RecordStream.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "support/Numbers.h"
#include "support/TextEdit.h"

RecordStream::RecordStream(ByteSource& source, int64_t start, int64_t recordsEnd,
                           uint32_t headerBlockCount, int64_t recordsBefore)
    : source_(source), offset_(start), recordsEnd_(recordsEnd), headerBlockCount_(headerBlockCount),
      recordsRead_(recordsBefore) {}

namespace {
// zlib's state and window come from the program's own allocator, as every other
// allocation of the stream does.
voidpf AllocateForZlib(voidpf, uInt items, uInt size) {
    const size_t bytes = static_cast<size_t>(items) * size;
    if (size != 0 && bytes / size != items) return Z_NULL;
    return ::operator new(bytes, std::nothrow);
}

void ReleaseForZlib(voidpf, voidpf block) {
    ::operator delete(block);
}
} // namespace

RecordStream::~RecordStream() {
    if (inflaterReady_) inflateEnd(inflater_.get());
}

void RecordStream::SetPieceHook(void (*hook)(void*), void* context) {
    hook_ = hook;
    hookContext_ = context;
}

bool RecordStream::Damage(const std::string& cause) {
    fault_ = Concat("record ", DecimalText(recordsRead_), " at offset ",
                    DecimalText(current_.offset), ": ", cause);
    damaged_ = true;
    inRecord_ = false;
    return false;
}

RecordStep RecordStream::Next() {
    if (damaged_) return RecordStep::Damaged;
    if (inRecord_ && !Drain()) return RecordStep::Damaged;
    inRecord_ = false;
    if (!in_) {
        // Allocated once and reused by every record: thousands of small files must not
        // cost thousands of allocations.
        in_.reset(new (std::nothrow) char[kPieceSize]);
        out_.reset(new (std::nothrow) char[kPieceSize]);
        inflater_.reset(new (std::nothrow) z_stream_s{});
        if (inflater_) {
            inflater_->zalloc = AllocateForZlib;
            inflater_->zfree = ReleaseForZlib;
            inflaterReady_ = inflateInit(inflater_.get()) == Z_OK;
        }
        if (!in_ || !out_ || !inflaterReady_) {
            Damage("out of memory");
            return RecordStep::Damaged;
        }
    }
    for (;;) {
        if (offset_ >= recordsEnd_) return RecordStep::End;
        current_ = RecordInfo{};
        current_.offset = offset_;
        ++recordsRead_;
        unsigned char lengthBytes[4];
        if (recordsEnd_ - offset_ < 4 ||
            ReadFully(source_, offset_, lengthBytes, sizeof lengthBytes) != sizeof lengthBytes) {
            Damage("the record length runs past the end of the records");
            return RecordStep::Damaged;
        }
        int32_t length;
        std::memcpy(&length, lengthBytes, sizeof length);
        const int64_t size = length < 0 ? -static_cast<int64_t>(length) : length;
        if (size > recordsEnd_ - offset_ - 4) {
            Damage(Concat("its length ", DecimalText(size), " runs past the end of the records"));
            return RecordStep::Damaged;
        }
        current_.compressed = length > 0;
        current_.storedLength = size;
        contentOffset_ = offset_ + 4;
        contentLeft_ = size;
        offset_ += 4 + size;
        if (recordsRead_ == headerBlockCount_) firstRecordOffset_ = offset_;
        if (recordsRead_ <= headerBlockCount_) continue; // a header block

        StartContent();
        inRecord_ = true;
        std::string header;
        if (ReadHeader(header)) {
            current_.header = ParseRecordHeader(header);
            current_.headerText = std::move(header);
            return RecordStep::Record;
        }
        if (!Drain()) return RecordStep::Damaged;
        inRecord_ = false;
    }
}

void RecordStream::StartContent() {
    contentEnded_ = false;
    outBegin_ = outEnd_ = 0;
    if (current_.compressed) {
        inflateReset(inflater_.get());
        inflater_->next_in = Z_NULL;
        inflater_->avail_in = 0;
    }
}

size_t RecordStream::ReadPiece() {
    const size_t wanted = contentLeft_ < static_cast<int64_t>(kPieceSize)
                              ? static_cast<size_t>(contentLeft_)
                              : kPieceSize;
    // Stored bytes are already content and go directly to out_; compressed bytes go to in_ for the
    // inflater. A record of 100000 bytes arrives as pieces of 65536 and 34464.
    char* target = current_.compressed ? in_.get() : out_.get();
    const size_t got = ReadFully(source_, contentOffset_, target, wanted);
    contentOffset_ += static_cast<int64_t>(got);
    contentLeft_ -= static_cast<int64_t>(got);
    if (hook_) hook_(hookContext_);
    if (got < wanted) Damage("the record is shorter than its length");
    return got;
}

bool RecordStream::Refill() {
    outBegin_ = outEnd_ = 0;
    if (contentEnded_ || damaged_) return false;
    if (!current_.compressed) {
        if (contentLeft_ == 0) {
            contentEnded_ = true;
            return false;
        }
        outEnd_ = ReadPiece();
        return !damaged_;
    }
    z_stream_s& z = *inflater_;
    z.next_out = reinterpret_cast<Bytef*>(out_.get());
    z.avail_out = static_cast<uInt>(kPieceSize);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            if (contentLeft_ == 0) return Damage("inflate: the record ends before its stream does");
            const size_t got = ReadPiece();
            if (damaged_) return false; // a short read, reported as such
            z.next_in = reinterpret_cast<Bytef*>(in_.get());
            z.avail_in = static_cast<uInt>(got);
        }
        // With input and room for output, inflate either moves on or fails.
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            // Bytes of the record after the end of its stream are ignored.
            contentEnded_ = true;
            break;
        }
        if (status == Z_NEED_DICT) return Damage("inflate: the stream needs a preset dictionary");
        if (status != Z_OK) return Damage(Concat("inflate: ", z.msg ? z.msg : zError(status)));
    }
    outEnd_ = kPieceSize - z.avail_out;
    return outEnd_ > 0;
}

// Collects the text across pieces until the first byte 0 and leaves the window just after it,
// where ReadBody starts. For the content "|a.txt|5|", 0, "Hi" the length is 9, outBegin_ becomes
// 10 and the body is "Hi".
bool RecordStream::ReadHeader(std::string& header) {
    header.clear();
    for (;;) {
        if (outBegin_ == outEnd_ && !Refill()) return false;
        const char* begin = out_.get() + outBegin_;
        const size_t available = outEnd_ - outBegin_;
        const void* zero = std::memchr(begin, 0, available);
        if (zero) {
            const size_t length = static_cast<size_t>(static_cast<const char*>(zero) - begin);
            header.append(begin, length);
            outBegin_ += length + 1;
            return !header.empty();
        }
        // Bounds the memory spent on content that has no byte 0: one full piece of 65536 bytes is
        // still accepted, one more byte without a 0 ends the search.
        if (header.size() + available > kMaxHeaderSize) return false;
        header.append(begin, available);
        outBegin_ = outEnd_;
    }
}

BodyStep RecordStream::ReadBody(std::string_view& piece) {
    if (damaged_) return BodyStep::Damaged;
    if (!inRecord_) return BodyStep::End;
    if (outBegin_ == outEnd_ && !Refill()) return damaged_ ? BodyStep::Damaged : BodyStep::End;
    // The view points into out_, which the next Refill overwrites.
    piece = std::string_view(out_.get() + outBegin_, outEnd_ - outBegin_);
    outBegin_ = outEnd_;
    return BodyStep::Piece;
}

bool RecordStream::Drain() {
    // A stored record has nothing to check; a compressed one is inflated to its end so
    // that damage anywhere in the package is found.
    if (!current_.compressed) contentEnded_ = true;
    // For a stored record contentEnded_ makes the first Refill return false, so the rest is
    // skipped without being read.
    while (Refill()) {
    }
    return !damaged_;
}
