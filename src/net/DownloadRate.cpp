#include "net/DownloadRate.h"

#include <algorithm>
#include <iterator>

#include "support/Numbers.h"
#include "support/TextEdit.h"

namespace {

// Drops the oldest value of the ring and stores `value` as the newest.
void Push(int32_t* ring, size_t count, int32_t value) {
    std::copy(ring + 1, ring + count, ring);
    ring[count - 1] = value;
}

} // namespace

std::string DownloadRateText::Update(bool first, int64_t total, int64_t position,
                                     int32_t bytesJustRead, uint32_t now) {
    if (first) {
        std::fill(std::begin(ticks_), std::end(ticks_), static_cast<int32_t>(now));
        std::fill(std::begin(bytes_), std::end(bytes_), 0);
    }
    std::string text = Concat(DecimalText(position), "/", DecimalText(total), " Bytes   ");

    Push(ticks_, std::size(ticks_), static_cast<int32_t>(now));
    // Modulo 2^32, so that a counter that wrapped between the two reads still gives
    // the time between them; more than 2^31 ms apart reads as no time passed.
    const auto elapsed = static_cast<int32_t>(now - static_cast<uint32_t>(ticks_[0]));

    Push(bytes_, std::size(bytes_), bytesJustRead);
    int64_t bytes = 0;
    for (const int32_t read : bytes_)
        bytes += read;

    if (elapsed > 0) {
        const double rate = static_cast<double>(bytes) / (elapsed / 1000.0) / 1024.0;
        Append(text, FixedDecimals(rate, 2), " KB/Sec");
    }
    return text;
}
