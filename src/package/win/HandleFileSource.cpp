/*
 * Wraps an open Windows file handle as a ByteSource that reads at explicit offsets and closes the
 * handle when destroyed. A failed open needs no path of its own: with INVALID_HANDLE_VALUE, size
 * and reads give 0.
 */
#include "package/win/HandleFileSource.h"

namespace {

class HandleFileSource final : public ByteSource {
  public:
    explicit HandleFileSource(HANDLE file) : handle_(file) {}
    ~HandleFileSource() override {
        if (IsOpen()) CloseHandle(handle_);
    }
    HandleFileSource(const HandleFileSource&) = delete;
    HandleFileSource& operator=(const HandleFileSource&) = delete;

    bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

    int64_t Size() override {
        LARGE_INTEGER size;
        if (!IsOpen() || !GetFileSizeEx(handle_, &size)) return 0;
        return size.QuadPart;
    }

    // A count above 0x40000000 is cut to that, so a caller must go by the returned count.
    size_t ReadAt(int64_t offset, void* buffer, size_t count) override {
        if (!IsOpen() || offset < 0) return 0;
        OVERLAPPED at{};
        // The 64-bit offset travels in two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
        // ReadFile takes 32-bit counts; callers read far less than that at once.
        const DWORD wanted = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD got = 0;
        // Reading at or past the end fails with ERROR_HANDLE_EOF: nothing read.
        if (!ReadFile(handle_, buffer, wanted, &got, &at)) return 0;
        return got;
    }

  private:
    HANDLE handle_;
};

} // namespace

std::unique_ptr<ByteSource> FileSourceOf(HANDLE file) {
    return std::make_unique<HandleFileSource>(file);
}
