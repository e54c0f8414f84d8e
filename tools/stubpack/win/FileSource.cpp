// stubpack's file source on Windows: files named by UTF-8 paths of any length, read at
// given offsets without a shared file position, so that threads may read files side by
// side. (The kernel's own file source takes ANSI paths: src/package/win.)
#include <windows.h>

#include "package/ByteSource.h"
#include "win/WidePaths.h"

namespace {

class WideFileSource final : public ByteSource {
  public:
    explicit WideFileSource(const std::string& path)
        : handle_(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~WideFileSource() override {
        if (IsOpen()) CloseHandle(handle_);
    }
    WideFileSource(const WideFileSource&) = delete;
    WideFileSource& operator=(const WideFileSource&) = delete;

    bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

    int64_t Size() override {
        LARGE_INTEGER size;
        if (!IsOpen() || !GetFileSizeEx(handle_, &size)) return 0;
        return size.QuadPart;
    }

    size_t ReadAt(int64_t offset, void* buffer, size_t count) override {
        if (!IsOpen() || offset < 0) return 0;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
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

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
    return std::make_unique<WideFileSource>(path);
}
