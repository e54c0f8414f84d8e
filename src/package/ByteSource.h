// Where package bytes come from: a file (opened by the platform layer) or memory.
// Every read names its offset, so a reader never depends on a file position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Size in bytes; 0 for a file that could not be opened.
    virtual int64_t Size() = 0;
    // Reads up to `count` bytes at `offset`; returns how many were read. 0 at or past the
    // end, for a negative offset, and when the read fails.
    virtual size_t ReadAt(int64_t offset, void* buffer, size_t count) = 0;
    // False when the file could not be opened.
    virtual bool IsOpen() const { return true; }
};

// Reads until `count` bytes are in or a read delivers nothing; returns the bytes read.
size_t ReadFully(ByteSource& source, int64_t offset, void* buffer, size_t count);
// The little-endian 32-bit word at `offset`; the bytes that cannot be read count as 0.
uint32_t ReadU32At(ByteSource& source, int64_t offset);

// Bytes held by the caller; the view must outlive the source.
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    size_t ReadAt(int64_t offset, void* buffer, size_t count) override;

  private:
    std::string_view bytes_;
};

// Opens `path` for reading while others may go on reading, writing and deleting it.
// Never null; the result reports IsOpen() false when the file could not be opened.
// Each platform layer defines it (posix/PosixFileSource.cpp, win/WinFileSource.cpp).
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);
