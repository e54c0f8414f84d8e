// Turns file pieces into package records on all cores and hands them out in order.
// Memory stays bounded: the pieces not yet handed out form a window of consecutive
// tasks whose costs stay within a budget. Within the window the workers take the
// largest piece first, so that the last pieces to finish are small ones and no core
// waits long at the end for one big piece on another.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ToolError.h"

// One record to make: `length` bytes of the file at `path` from `offset`, behind the
// record header text.
struct RecordTask {
    std::string path;
    std::string header;
    uint64_t offset = 0;
    uint64_t length = 0;
};

// Pieces below this size are small: their level is `smallPieceLevel`.
constexpr uint64_t kSmallPiece = 64u << 10;

struct RecordSettings {
    bool compress = true; // false: every record in stored blocks
    // Level 10 takes 2 to 3 times the time of level 9 for 1 to 6 % fewer bytes. By
    // default it goes to the large pieces, which hold most of a product's bytes, and
    // the many small files get zlib's strongest level. `--level` sets both.
    int level = 10;
    int smallPieceLevel = 9;
    unsigned jobs = 1;
    uint64_t memoryBudget = 256u << 20;
};

// A finished record: its length field and its zlib stream.
struct MadeRecord {
    std::string bytes;
    uint64_t bodyLength = 0;
    bool compressed = false; // false: the stream holds stored blocks
};

class RecordCompressor {
  public:
    RecordCompressor(const std::vector<RecordTask>& tasks, const RecordSettings& settings);
    ~RecordCompressor();
    RecordCompressor(const RecordCompressor&) = delete;
    RecordCompressor& operator=(const RecordCompressor&) = delete;

    // The record of the next task, in task order; an error when its file could not be
    // read. Stops the workers after an error.
    Outcome Next(MadeRecord& record);

  private:
    struct Done {
        MadeRecord record;
        Outcome error;
    };
    void Work();
    // Admits the tasks after the window while the budget holds (always the writer's
    // next task, so that the budget never stalls).
    void Admit();

    const std::vector<RecordTask>& tasks_;
    const RecordSettings settings_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t nextOut_ = 0;
    // The window is nextOut_ .. windowEnd_; `waiting_` is a heap of its tasks not yet
    // taken, the largest on top.
    size_t windowEnd_ = 0;
    uint64_t windowCost_ = 0;
    std::vector<size_t> waiting_;
    bool stop_ = false;
    std::map<size_t, Done> done_;
    std::vector<std::thread> workers_;
};

class ZlibEncoder;

// The record of `content` (header, byte 0, body): a zlib stream made by `encoder`,
// compressed when that is smaller, else of stored blocks.
MadeRecord MakeRecord(const std::string& content, uint64_t bodyLength, ZlibEncoder& encoder);
