// The size of each read of a download that reads as fast as data comes. A read waits
// until its buffer is full (WinINet's does), so the size sets how often the progress
// moves and how often the calling thread hands a read to its worker: on a fast line a
// few large reads beat many small ones (under Wine 10 KiB reads reach 80 MB/s,
// 256 KiB ones 1.9 GB/s), on a slow one a large read would hold the progress still
// for seconds. So a read that came back in under half the aim doubles the size, one
// that took over twice the aim halves it: on any line a read lasts about the aim.
#pragma once

#include <cstdint>

#include "net/DownloadSteps.h"

class ReadSizer {
  public:
    // How long a read should last: the progress moves about 50 times a second.
    static constexpr uint64_t kAimUs = 20000;
    static constexpr uint32_t kFirstSize = 16384;
    static constexpr uint32_t kSmallestSize = 4096;

    // Bytes to ask for in the next read: kSmallestSize to kLargestReadSize.
    uint32_t Next() const { return size_; }
    // A read of Next() bytes took `us` microseconds.
    void ReadTook(uint64_t us);

  private:
    uint32_t size_ = kFirstSize;
};
