#include "RecordCompressor.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "SystemFiles.h"
#include "ZlibEncoder.h"
#include "package/ByteSource.h"

namespace {

// Reads the task's piece after the header already in `content`.
Outcome ReadPiece(const RecordTask& task, std::string& content) {
    const size_t headerSize = content.size();
    content.resize(headerSize + task.length);
    // An empty piece succeeds without its file being opened.
    if (task.length == 0) return std::nullopt;
    const auto file = OpenFileSource(task.path);
    if (!file->IsOpen()) return UsageError(task.path + ": cannot read: " + LastSystemError());
    const size_t done = ReadFully(*file, static_cast<int64_t>(task.offset),
                                  content.data() + headerSize, task.length);
    if (done < task.length)
        return UsageError(task.path + ": the file became shorter while it was packed");
    return std::nullopt;
}

// What a piece in flight costs: its bytes, and something for the smallest ones.
uint64_t Cost(const RecordTask& task) {
    // Without the fixed part, empty pieces would cost nothing and the window could grow without
    // end; with it, a budget of 256 MiB holds at most 65536 tasks.
    return task.length + 4096;
}

// The heap order of the waiting tasks: the largest on top; of equal ones the earliest,
// so that the pieces of a large file go in order.
struct TakenLater {
    const std::vector<RecordTask>& tasks;
    bool operator()(size_t a, size_t b) const {
        const uint64_t costA = Cost(tasks[a]), costB = Cost(tasks[b]);
        // For costs 5000, 9000 and 9000 at indexes 0, 1 and 2, the order taken is 1, 2, 0.
        return costA != costB ? costA < costB : a > b;
    }
};

} // namespace

MadeRecord MakeRecord(const std::string& content, uint64_t bodyLength, ZlibEncoder& encoder) {
    MadeRecord record;
    record.bodyLength = bodyLength;
    record.bytes.reserve(4 + ZlibEncoder::StoredStreamSize(content.size()));
    record.bytes.resize(4);
    // Always a zlib stream (positive length), stored blocks when nothing shrinks: its
    // Adler-32 guards the record at any package size.
    const size_t packed = encoder.Encode(content, record.bytes, record.compressed);
    const auto length = static_cast<int32_t>(packed);
    std::memcpy(record.bytes.data(), &length, 4);
    return record;
}

RecordCompressor::RecordCompressor(const std::vector<RecordTask>& tasks,
                                   const RecordSettings& settings)
    : tasks_(tasks), settings_(settings) {
    Admit();
    // With no worker at all, Next would wait forever, so zero jobs count as one.
    const unsigned jobs = settings.jobs ? settings.jobs : 1;
    for (unsigned i = 0; i < jobs; ++i)
        workers_.emplace_back([this] { Work(); });
}

RecordCompressor::~RecordCompressor() {
    {
        // Set under the lock, so that a worker between its check and its sleep cannot miss the
        // wake-up.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void RecordCompressor::Admit() {
    // The caller holds the mutex, except in the constructor, where no worker runs yet. An empty
    // window takes its task whatever the cost: with a budget of 256 MiB, a piece of 300 MiB goes
    // through alone.
    while (windowEnd_ < tasks_.size() &&
           (windowEnd_ == nextOut_ ||
            windowCost_ + Cost(tasks_[windowEnd_]) <= settings_.memoryBudget)) {
        windowCost_ += Cost(tasks_[windowEnd_]);
        waiting_.push_back(windowEnd_++);
        std::push_heap(waiting_.begin(), waiting_.end(), TakenLater{tasks_});
    }
}

void RecordCompressor::Work() {
    // One encoder for each level, made when first needed.
    std::unique_ptr<ZlibEncoder> largeEncoder, smallEncoder;
    std::string content;
    for (;;) {
        size_t index;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(
                lock, [this] { return stop_ || !waiting_.empty() || windowEnd_ >= tasks_.size(); });
            if (stop_ || waiting_.empty()) break;
            std::pop_heap(waiting_.begin(), waiting_.end(), TakenLater{tasks_});
            index = waiting_.back();
            waiting_.pop_back();
        }
        const RecordTask& task = tasks_[index];
        // Without compression (--store) every piece goes into stored blocks (level 0).
        const bool small = task.length < kSmallPiece;
        std::unique_ptr<ZlibEncoder>& encoder = small ? smallEncoder : largeEncoder;
        if (!encoder)
            encoder = std::make_unique<ZlibEncoder>(!settings_.compress ? 0
                                                    : small             ? settings_.smallPieceLevel
                                                                        : settings_.level);
        Done done;
        content.assign(task.header);
        content += '\0';
        if (!encoder->Ready()) {
            done.error = FaultError("cannot start compressing (out of memory)");
        } else if (auto error = ReadPiece(task, content)) {
            done.error = error;
        } else {
            done.record = MakeRecord(content, task.length, *encoder);
        }
        {
            std::lock_guard lock(mutex_);
            done_.emplace(index, std::move(done));
        }
        changed_.notify_all();
    }
}

Outcome RecordCompressor::Next(MadeRecord& record) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_.count(nextOut_) != 0; });
    auto found = done_.find(nextOut_);
    Done done = std::move(found->second);
    done_.erase(found);
    // The cost is given back only here, not when the worker finishes, so finished records still
    // waiting for their turn count against the budget too.
    windowCost_ -= Cost(tasks_[nextOut_]);
    ++nextOut_;
    Admit();
    if (done.error) stop_ = true;
    lock.unlock();
    changed_.notify_all();
    if (done.error) return done.error;
    record = std::move(done.record);
    return std::nullopt;
}
