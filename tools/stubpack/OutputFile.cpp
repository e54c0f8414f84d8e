#include "OutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

namespace {

constexpr size_t kBufferSize = 1 << 20;

// The temporary files that an interrupt must remove. A build may hold several at once
// (the volumes of a set); each entry is made before it is published and only its flag
// changes afterwards, so that the signal handler can walk the list at any moment.
struct ArmedPath {
    std::atomic<bool> armed{true};
    char path[4096];
    ArmedPath* next = nullptr;
};
std::atomic<ArmedPath*> g_armedPaths{nullptr};

void RemoveOnSignal(int signalNumber) {
    for (ArmedPath* entry = g_armedPaths.load(); entry; entry = entry->next)
        if (entry->armed.load()) ::unlink(entry->path);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Entries are never freed: a handler may be walking the list. There are a few per run.
ArmedPath* Arm(const std::string& path) {
    if (path.size() >= sizeof ArmedPath::path) return nullptr;
    auto* entry = new (std::nothrow) ArmedPath;
    if (!entry) return nullptr;
    std::memcpy(entry->path, path.c_str(), path.size() + 1);
    entry->next = g_armedPaths.load();
    g_armedPaths.store(entry);
    std::signal(SIGINT, RemoveOnSignal);
    std::signal(SIGTERM, RemoveOnSignal);
    std::signal(SIGHUP, RemoveOnSignal);
    return entry;
}

void Disarm(void* entry) {
    if (entry) static_cast<ArmedPath*>(entry)->armed = false;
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
        Disarm(armed_);
    }
}

Outcome OutputFile::Fail(const std::string& what) {
    return UsageError(path_ + ": " + what + ": " + std::strerror(errno));
}

Outcome OutputFile::Open(const std::string& path) {
    path_ = path;
    std::string pattern = path + ".stubpack-XXXXXX";
    // An interrupt between the file's creation and its arming would leave the file:
    // the signals wait until the file is known to the handler.
    sigset_t interrupts;
    sigset_t before;
    sigemptyset(&interrupts);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&interrupts, signalNumber);
    pthread_sigmask(SIG_BLOCK, &interrupts, &before);
    fd_ = ::mkstemp(pattern.data());
    if (fd_ >= 0) {
        temporary_ = pattern;
        armed_ = Arm(temporary_);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd_ < 0) return Fail("cannot create the output file");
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

Outcome OutputFile::Finish() {
    if (fd_ < 0) return std::nullopt;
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
    return std::nullopt;
}

Outcome OutputFile::Commit() {
    if (auto error = Finish()) return error;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        return Fail("cannot give the file its name");
    temporary_.clear();
    Disarm(armed_);
    return std::nullopt;
}
