// The file source of the Windows builds: the file stays open for others to read,
// write and delete, as a running setup file or a download in progress may be.
#include <windows.h>

#include "package/ByteSource.h"

namespace {

class WinFileSource final : public ByteSource {
  public:
    explicit WinFileSource(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~WinFileSource() override {
        if (IsOpen()) CloseHandle(handle_);
    }
    WinFileSource(const WinFileSource&) = delete;
    WinFileSource& operator=(const WinFileSource&) = delete;

    bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

    int64_t Size() override {
        LARGE_INTEGER size;
        if (!IsOpen() || !GetFileSizeEx(handle_, &size)) return 0;
        return size.QuadPart;
    }

    size_t ReadAt(int64_t offset, void* buffer, size_t count) override {
        if (!IsOpen() || offset < 0) return 0;
        LARGE_INTEGER position;
        position.QuadPart = offset;
        if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) return 0;
        // ReadFile takes 32-bit counts; callers read far less than that at once.
        const DWORD wanted = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, wanted, &got, nullptr)) return 0;
        return got;
    }

  private:
    HANDLE handle_;
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
    return std::make_unique<WinFileSource>(path);
}
