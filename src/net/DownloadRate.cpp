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

// Fixed-point by hand, halves rounded away from zero: the formatted-output routines
// would bring their whole floating-point machinery into the kernel for this number.
// |value| stays below 2^40 here, so its hundredths fit.
std::string TwoDecimals(double value) {
    const bool negative = value < 0;
    const auto hundredths = static_cast<uint64_t>((negative ? -value : value) * 100.0 + 0.5);
    return Concat(std::string(negative && hundredths != 0 ? "-" : ""),
                  DecimalText(hundredths / 100), ".",
                  ZeroPad(static_cast<int64_t>(hundredths % 100), 2));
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
        Append(text, TwoDecimals(rate), " KB/Sec");
    }
    return text;
}
