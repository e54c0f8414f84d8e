/*
 * Reads a volume's records one after another. Next checks a record's length, moves offset_ past
 * the whole record and lets ReadHeader take the text at the front of the content; ReadBody then
 * hands out what follows. Both consume the same window of out_, from outBegin_ to outEnd_, which
 * Refill fills straight from ReadPiece for a stored record, or through the inflater, which calls
 * back into PullInput. A caller may leave a body unfinished, because the following Next drains it.
 * Once damaged_ is set, Next and ReadBody keep reporting the damage.
 */
#include "package/RecordStream.h"

#include <cstring>
#include <new>

#include "package/Inflate.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"

RecordStream::RecordStream(ByteSource& source, int64_t start, int64_t recordsEnd,
                           uint32_t headerBlockCount, int64_t recordsBefore)
    : source_(source), offset_(start), recordsEnd_(recordsEnd), headerBlockCount_(headerBlockCount),
      recordsRead_(recordsBefore) {}

RecordStream::~RecordStream() = default;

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
    // Must run before current_ is reset: a fault found in the unread rest belongs to the previous
    // record, and Damage takes the number and offset from the members that still describe it.
    if (inRecord_ && !Drain()) return RecordStep::Damaged;
    inRecord_ = false;
    if (!in_) {
        // Allocated once and reused by every record: thousands of small files must not
        // cost thousands of allocations.
        in_.reset(new (std::nothrow) char[kPieceSize]);
        out_.reset(new (std::nothrow) char[kPieceSize]);
        inflater_.reset(new (std::nothrow) Inflater);
        // The nothrow allocations turn a lack of memory into a Damaged result instead of an
        // exception. A partial failure is not retried, since damaged_ stops the next call at the
        // top.
        if (!in_ || !out_ || !inflater_) {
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
        // Widened before the negation, because -2147483648 has no positive counterpart in 32 bits.
        const int64_t size = length < 0 ? -static_cast<int64_t>(length) : length;
        // The length is compared with the room left, not added to the offset first. At least 4
        // bytes remain here, so the right side is not negative.
        if (size > recordsEnd_ - offset_ - 4) {
            Damage(Concat("its length ", DecimalText(size), " runs past the end of the records"));
            return RecordStep::Damaged;
        }
        current_.compressed = length > 0;
        current_.storedLength = size;
        contentOffset_ = offset_ + 4;
        contentLeft_ = size;
        // From here offset_ names the next record, whatever happens to this one's content;
        // contentOffset_ and contentLeft_ track the reading inside it. That is why a record can be
        // passed over without reading it to its end.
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
        // ReadHeader returns false both for a record without a header and for a damaged one. Drain
        // tells them apart: it fails if the stream is damaged, otherwise the loop goes on to the
        // next record.
        if (!Drain()) return RecordStep::Damaged;
        inRecord_ = false;
    }
}

void RecordStream::StartContent() {
    contentEnded_ = false;
    outBegin_ = outEnd_ = 0;
    if (current_.compressed) inflater_->Reset(PullInput, this);
}

size_t RecordStream::PullInput(void* context, const uint8_t*& data) {
    auto* self = static_cast<RecordStream*>(context);
    // Returning 0 tells the inflater that there is no more input.
    if (self->contentLeft_ == 0 || self->damaged_) return 0;
    const size_t got = self->ReadPiece();
    data = reinterpret_cast<const uint8_t*>(self->in_.get());
    return self->damaged_ ? 0 : got;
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
    // Emptied first, so that after a false result the window holds nothing and a repeated ReadBody
    // cannot hand out old bytes.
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
    size_t produced = 0;
    const InflateStep step =
        inflater_->Run(reinterpret_cast<uint8_t*>(out_.get()), kPieceSize, produced);
    // Tested before the inflater's own result, because Damage overwrites fault_ and an inflate
    // error that merely follows from the missing input would hide the real cause.
    if (damaged_) return false; // a short read, reported as such
    // Bytes of the record after the end of its stream are ignored.
    if (step == InflateStep::End) contentEnded_ = true;
    if (step == InflateStep::Damaged) return Damage(Concat("inflate: ", inflater_->Fault()));
    // The last bytes can come together with the End step. They are still handed out; the next call
    // then stops at contentEnded_.
    outEnd_ = produced;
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
