// The status text of a running download: how far it is and how fast it goes.
#pragma once

#include <cstdint>
#include <string>

// The rate is averaged over the last five reads. One object serves one download at a
// time; the caller passes the clock, so that the text follows from its arguments.
class DownloadRateText {
  public:
    // The text after a read of `bytesJustRead` bytes (0 for the call that starts a
    // download, with `first` set). `now` is the system's millisecond tick counter,
    // which wraps after about 49.7 days. `first` forgets the reads of an earlier
    // download: the last five reads all took place at `now` and brought 0 bytes.
    // The text is "Position/Total Bytes   " (three blanks), then, when time has passed
    // since the read four calls earlier, the rate in KB/s with two decimals after a
    // point and " KB/Sec": "512/900 Bytes   25.00 KB/Sec".
    std::string Update(bool first, int64_t total, int64_t position, int32_t bytesJustRead,
                       uint32_t now);

  private:
    static constexpr int kReads = 5;
    // Oldest first. The ticks are kept as the signed numbers they were always stored as;
    // only their differences count, taken modulo 2^32.
    int32_t ticks_[kReads] = {};
    int32_t bytes_[kReads] = {};
};
