#include "net/ReadSizer.h"

void ReadSizer::ReadTook(uint64_t us) {
    if (us * 2 < kAimUs && size_ < kLargestReadSize)
        size_ *= 2;
    else if (us > kAimUs * 2 && size_ > kSmallestSize)
        size_ /= 2;
}
