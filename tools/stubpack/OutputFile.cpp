#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 1 << 20;

// The temporary file that an interrupt must remove; one at a time.
char g_interruptPath[4096];
std::atomic<bool> g_interruptArmed{false};

void RemoveOnSignal(int signalNumber) {
    if (g_interruptArmed.load()) ::unlink(g_interruptPath);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void Arm(const std::string& path) {
    if (path.size() >= sizeof g_interruptPath) return;
    std::memcpy(g_interruptPath, path.c_str(), path.size() + 1);
    g_interruptArmed = true;
    std::signal(SIGINT, RemoveOnSignal);
    std::signal(SIGTERM, RemoveOnSignal);
    std::signal(SIGHUP, RemoveOnSignal);
}

void Disarm() {
    g_interruptArmed = false;
}

bool WriteAll(int fd, const char* data, size_t size, int64_t offset) {
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        size -= static_cast<size_t>(done);
        offset += done;
    }
    return true;
}

} // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        Disarm();
    }
}

Outcome OutputFile::Fail(const std::string& what) {
    return UsageError(path_ + ": " + what + ": " + std::strerror(errno));
}

Outcome OutputFile::Open(const std::string& path) {
    path_ = path;
    std::string pattern = path + ".stubpack-XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) return Fail("cannot create the output file");
    temporary_ = pattern;
    Arm(temporary_);
    buffer_.reserve(kBufferSize);
    return std::nullopt;
}

Outcome OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) {
        if (auto error = Flush()) return error;
        if (bytes.size() >= kBufferSize) {
            if (!WriteAll(fd_, bytes.data(), bytes.size(), position_)) return Fail("cannot write");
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
    if (!WriteAll(fd_, buffer_.data(), buffer_.size(), start)) return Fail("cannot write");
    buffer_.clear();
    return std::nullopt;
}

Outcome OutputFile::WriteAt(int64_t offset, std::string_view bytes) {
    if (auto error = Flush()) return error;
    if (!WriteAll(fd_, bytes.data(), bytes.size(), offset)) return Fail("cannot write");
    return std::nullopt;
}

Outcome OutputFile::Commit() {
    if (auto error = Flush()) return error;
    // The permissions a newly created file would have, not mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0777 & ~mask) != 0) return Fail("cannot set the permissions");
    if (::close(fd_) != 0) {
        fd_ = -1;
        return Fail("cannot write");
    }
    fd_ = -1;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        return Fail("cannot give the file its name");
    temporary_.clear();
    Disarm();
    return std::nullopt;
}
