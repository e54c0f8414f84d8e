// The file source of the native build (stubpack and the native tests).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "package/ByteSource.h"

namespace {

class PosixFileSource final : public ByteSource {
  public:
    explicit PosixFileSource(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~PosixFileSource() override {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    PosixFileSource(const PosixFileSource&) = delete;
    PosixFileSource& operator=(const PosixFileSource&) = delete;

    bool IsOpen() const override { return fd_ >= 0; }

    // Asked of the open descriptor at each call, so a change in the file's length is seen. 0 also
    // stands for a failed open or fstat.
    int64_t Size() override {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
        return static_cast<int64_t>(info.st_size);
    }

    // pread takes its offset with the call and leaves the descriptor's position alone. The result
    // may be shorter than count; 0 means end of file or failure alike.
    size_t ReadAt(int64_t offset, void* buffer, size_t count) override {
        if (fd_ < 0 || offset < 0) return 0;
        for (;;) {
            const ssize_t got = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
            if (got >= 0) return static_cast<size_t>(got);
            // A signal that interrupts the read is no failure: the same read is tried again.
            if (errno != EINTR) return 0;
        }
    }

  private:
    int fd_;
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
    return std::make_unique<PosixFileSource>(path);
}
