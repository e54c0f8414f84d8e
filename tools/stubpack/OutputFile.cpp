/*
 * Gathers sequential writes in a buffer and sends them to a temporary file, which Commit renames
 * to the requested path. position_ counts the bytes written in sequence, buffered ones included,
 * so the buffer's content belongs at position_ minus its size. Open comes first, then the writes,
 * then Commit; Finish may come earlier when something else must work on the closed file.
 */
#include "OutputFile.h"

namespace {

constexpr size_t kBufferSize = 1 << 20;

} // namespace

OutputFile::~OutputFile() {
    file_.Close();
    if (!temporary_.empty()) {
        RemoveFile(temporary_);
        file_.Disarm();
    }
}

// Reads the last system error, so it must directly follow the call that failed.
Outcome OutputFile::Fail(const std::string& what) {
    return UsageError(path_ + ": " + what + ": " + LastSystemError());
}

Outcome OutputFile::Open(const std::string& path) {
    path_ = path;
    if (!file_.OpenTemporary(path + ".stubpack-", temporary_))
        return Fail("cannot create the output file");
    buffer_.reserve(kBufferSize);
    return std::nullopt;
}

Outcome OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) {
        if (auto error = Flush()) return error;
        // A piece that fills the buffer by itself bypasses it; the flush above keeps the bytes in
        // order.
        if (bytes.size() >= kBufferSize) {
            if (!file_.WriteAt(position_, bytes)) return Fail("cannot write");
            position_ += static_cast<int64_t>(bytes.size());
            return std::nullopt;
        }
    }
    buffer_ += bytes;
    position_ += static_cast<int64_t>(bytes.size());
    return std::nullopt;
}

Outcome OutputFile::Flush() {
    const int64_t start = position_ - static_cast<int64_t>(buffer_.size());
    if (!file_.WriteAt(start, buffer_)) return Fail("cannot write");
    buffer_.clear();
    return std::nullopt;
}

// Leaves position_ alone, so Write goes on at the old end.
Outcome OutputFile::WriteAt(int64_t offset, std::string_view bytes) {
    if (auto error = Flush()) return error;
    if (!file_.WriteAt(offset, bytes)) return Fail("cannot write");
    return std::nullopt;
}

Outcome OutputFile::Finish() {
    // Already closed: a Commit after Finish goes straight to the rename.
    if (!file_.IsOpen()) return std::nullopt;
    if (auto error = Flush()) return error;
    if (!file_.Close()) return Fail("cannot write");
    return std::nullopt;
}

Outcome OutputFile::Commit() {
    if (auto error = Finish()) return error;
    if (!RenameReplacing(temporary_, path_)) return Fail("cannot give the file its name");
    temporary_.clear();
    file_.Disarm();
    return std::nullopt;
}
