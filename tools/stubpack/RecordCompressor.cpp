#include "RecordCompressor.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace {

void AppendLength(std::string& bytes, int32_t length) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(static_cast<uint32_t>(length) >> (8 * i));
}

// Reads the task's piece after the header already in `content`.
Outcome ReadPiece(const RecordTask& task, std::string& content) {
    const size_t headerSize = content.size();
    content.resize(headerSize + task.length);
    if (task.length == 0) return std::nullopt;
    const int fd = ::open(task.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return UsageError(task.path + ": cannot read: " + std::strerror(errno));
    uint64_t done = 0;
    while (done < task.length) {
        const ssize_t got = ::pread(fd, content.data() + headerSize + done, task.length - done,
                                    static_cast<off_t>(task.offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<uint64_t>(got);
    }
    const int readError = errno;
    ::close(fd);
    if (done < task.length)
        return UsageError(task.path + ": the file became shorter while it was packed" +
                          (readError ? std::string(": ") + std::strerror(readError) : ""));
    return std::nullopt;
}

// What a piece in flight costs: its bytes, and something for the smallest ones.
uint64_t Cost(const RecordTask& task) {
    return task.length + 4096;
}

} // namespace

MadeRecord MakeRecord(const std::string& content, uint64_t bodyLength, bool compress,
                      void* stream) {
    MadeRecord record;
    record.bodyLength = bodyLength;
    if (compress) {
        z_stream& z = *static_cast<z_stream*>(stream);
        deflateReset(&z);
        const uLong bound = deflateBound(&z, static_cast<uLong>(content.size()));
        record.bytes.resize(4 + bound);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        z.avail_in = static_cast<uInt>(content.size());
        z.next_out = reinterpret_cast<Bytef*>(record.bytes.data() + 4);
        z.avail_out = static_cast<uInt>(bound);
        if (deflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out < content.size()) {
            record.bytes.resize(4 + z.total_out);
            const int32_t length = static_cast<int32_t>(z.total_out);
            std::memcpy(record.bytes.data(), &length, 4);
            record.compressed = true;
            return record;
        }
    }
    // Stored: smaller, or not compressed at all.
    record.bytes.clear();
    record.bytes.reserve(4 + content.size());
    AppendLength(record.bytes, -static_cast<int32_t>(content.size()));
    record.bytes += content;
    return record;
}

RecordCompressor::RecordCompressor(const std::vector<RecordTask>& tasks,
                                   const RecordSettings& settings)
    : tasks_(tasks), settings_(settings) {
    const unsigned jobs = settings.jobs ? settings.jobs : 1;
    for (unsigned i = 0; i < jobs; ++i)
        workers_.emplace_back([this] { Work(); });
}

RecordCompressor::~RecordCompressor() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void RecordCompressor::Work() {
    z_stream z{};
    const bool ready = !settings_.compress || deflateInit2(&z, settings_.level, Z_DEFLATED, 15, 9,
                                                           Z_DEFAULT_STRATEGY) == Z_OK;
    std::string content;
    for (;;) {
        size_t index;
        {
            std::unique_lock lock(mutex_);
            // The piece the writer waits for is always taken, so the budget never stalls.
            changed_.wait(lock, [this] {
                return stop_ || nextTask_ >= tasks_.size() || nextTask_ == nextOut_ ||
                       inFlight_ + Cost(tasks_[nextTask_]) <= settings_.memoryBudget;
            });
            if (stop_ || nextTask_ >= tasks_.size()) break;
            index = nextTask_++;
            inFlight_ += Cost(tasks_[index]);
        }
        const RecordTask& task = tasks_[index];
        Done done;
        content.assign(task.header);
        content += '\0';
        if (!ready) {
            done.error = FaultError("zlib: cannot start deflate (out of memory)");
        } else if (auto error = ReadPiece(task, content)) {
            done.error = error;
        } else {
            done.record = MakeRecord(content, task.length, settings_.compress, &z);
        }
        {
            std::lock_guard lock(mutex_);
            done_.emplace(index, std::move(done));
        }
        changed_.notify_all();
    }
    if (settings_.compress && ready) deflateEnd(&z);
}

Outcome RecordCompressor::Next(MadeRecord& record) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_.count(nextOut_) != 0; });
    auto found = done_.find(nextOut_);
    Done done = std::move(found->second);
    done_.erase(found);
    inFlight_ -= Cost(tasks_[nextOut_]);
    ++nextOut_;
    if (done.error) stop_ = true;
    lock.unlock();
    changed_.notify_all();
    if (done.error) return done.error;
    record = std::move(done.record);
    return std::nullopt;
}
