#include "net/DownloadSteps.h"

#include <climits>

#include "support/Numbers.h"
#include "support/TextEdit.h"

namespace {

// round(dividend / divisor) with ties to even, for dividend >= 0 and divisor >= 1.
// Exact in integers, where a floating-point quotient could land beside a tie.
int64_t RoundedQuotient(int64_t dividend, int64_t divisor) {
    const int64_t quotient = dividend / divisor;
    const int64_t twiceRest = (dividend % divisor) * 2;
    if (twiceRest > divisor || (twiceRest == divisor && quotient % 2 != 0)) return quotient + 1;
    return quotient;
}

} // namespace

std::string PartialFileName(std::string_view target, int32_t size, uint32_t stamp) {
    // The sum as the 32-bit number it has always been, wrap-around included, so that
    // partial files left by earlier runs keep their names.
    const auto number = static_cast<int32_t>(static_cast<uint32_t>(size) + stamp);
    return Concat(target, ".", DecimalText(number));
}

int32_t DownloadReadSize(int32_t size) {
    return static_cast<int32_t>(Clamp64(size / 10, 1, kDownloadBufferSize));
}

DownloadProgressSetup DownloadProgressOf(int32_t size, int64_t position) {
    const int64_t chunk = DownloadReadSize(size);
    const int64_t chunks = RoundedQuotient(Max64(size, 0), chunk);
    const int64_t done = RoundedQuotient(Max64(position, 0), chunk);
    // size / chunk is at most about 2^31 / 10, so only the position needs holding.
    return {static_cast<int>(chunks + 1), static_cast<int>(Min64(done, INT_MAX))};
}

int64_t DownloadStepsBetween(int32_t size, int64_t from, int64_t to) {
    const int64_t chunk = DownloadReadSize(size);
    const auto begun = [chunk](int64_t position) {
        return (Max64(position, 0) + chunk - 1) / chunk;
    };
    return begun(to) - begun(from);
}
