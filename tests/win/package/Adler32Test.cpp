// The Adler-32 checksum that the inflater checks every zlib stream with, built as the
// kernel builds it, against values of the reference zlib.
#include <gtest/gtest.h>

#include <string>

#include "package/Inflate.h"

namespace {

uint32_t Adler(const std::string& bytes) {
    return Adler32(1, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string Counting(size_t rounds) {
    std::string bytes;
    for (size_t i = 0; i < rounds * 256; ++i)
        bytes += static_cast<char>(i & 0xFF);
    return bytes;
}

TEST(Adler32Test, MatchesTheReferenceValues) {
    struct Case {
        std::string bytes;
        uint32_t expected;
    };
    // 0xFF runs make the largest sums: past one reduction block (5,552 bytes) and many.
    const Case cases[] = {
        {"", 1},
        {"Wikipedia", 0x11E60398},
        {std::string(6000, '\xFF'), 0xA49759EA},
        {std::string(100000, '\xFF'), 0x149A302C},
        {Counting(40), 0xF475ED1E},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Adler(c.bytes), c.expected) << c.bytes.size();
}

TEST(Adler32Test, ContinuesFromAnEarlierValue) {
    const std::string bytes = Counting(40);
    for (size_t split : {size_t{1}, size_t{5551}, size_t{5552}, size_t{7000}}) {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const uint32_t first = Adler32(1, data, split);
        EXPECT_EQ(Adler32(first, data + split, bytes.size() - split), 0xF475ED1Eu) << split;
    }
}

} // namespace
