// The read size of a download at full speed: large on a fast line, small enough on a
// slow one that a read lasts about the aim, within the buffer.
#include <gtest/gtest.h>

#include <cstdint>

#include "net/ReadSizer.h"

namespace {

// The size after reads on a line of `bytesPerSecond` (each read lasts as long as its
// bytes take on the line, plus `overheadUs`).
uint32_t SizeAfterReads(uint64_t bytesPerSecond, int reads, uint64_t overheadUs = 0) {
    ReadSizer sizer;
    for (int i = 0; i < reads; ++i)
        sizer.ReadTook(sizer.Next() * uint64_t{1000000} / bytesPerSecond + overheadUs);
    return sizer.Next();
}

TEST(ReadSizer, StartsSmallAndStaysWithinTheBuffer) {
    EXPECT_EQ(ReadSizer().Next(), ReadSizer::kFirstSize);
    EXPECT_LE(ReadSizer::kFirstSize, kLargestReadSize);
    EXPECT_GE(ReadSizer::kFirstSize, ReadSizer::kSmallestSize);
}

TEST(ReadSizer, EachLineSettlesOnReadsOfAboutTheAim) {
    const struct {
        const char* line;
        uint64_t bytesPerSecond;
    } cases[] = {
        {"loopback under Wine, 1.9 GB/s", 1900000000},
        {"gigabit", 120000000},
        {"100 Mbit/s", 12000000},
        {"16 Mbit/s", 2000000},
        {"1 MB/s", 1000000},
        {"ISDN, 8 KB/s", 8000},
        {"a stalled server, 100 B/s", 100},
    };
    for (const auto& c : cases) {
        const uint32_t size = SizeAfterReads(c.bytesPerSecond, 30);
        // Settled: further reads keep it.
        EXPECT_EQ(SizeAfterReads(c.bytesPerSecond, 60), size) << c.line;
        const uint64_t us = size * uint64_t{1000000} / c.bytesPerSecond;
        if (size == kLargestReadSize && us < ReadSizer::kAimUs) continue;
        if (size == ReadSizer::kSmallestSize && us > ReadSizer::kAimUs) continue;
        EXPECT_GE(us * 2, ReadSizer::kAimUs) << c.line << ": " << size;
        EXPECT_LE(us, ReadSizer::kAimUs * 2) << c.line << ": " << size;
    }
    EXPECT_EQ(SizeAfterReads(1900000000, 30), kLargestReadSize);
    EXPECT_EQ(SizeAfterReads(100, 30), ReadSizer::kSmallestSize);
    // The hand-over of each read to the worker does not hold a fast line back.
    EXPECT_EQ(SizeAfterReads(120000000, 30, 200), kLargestReadSize);
}

TEST(ReadSizer, GrowsAndShrinksByHalvesWithinItsBounds) {
    ReadSizer sizer;
    sizer.ReadTook(0);
    EXPECT_EQ(sizer.Next(), ReadSizer::kFirstSize * 2);
    // Between half and twice the aim: as it is.
    sizer.ReadTook(ReadSizer::kAimUs / 2);
    sizer.ReadTook(ReadSizer::kAimUs * 2);
    EXPECT_EQ(sizer.Next(), ReadSizer::kFirstSize * 2);
    sizer.ReadTook(ReadSizer::kAimUs * 2 + 1);
    EXPECT_EQ(sizer.Next(), ReadSizer::kFirstSize);
    for (int i = 0; i < 20; ++i)
        sizer.ReadTook(1000000);
    EXPECT_EQ(sizer.Next(), ReadSizer::kSmallestSize);
    for (int i = 0; i < 20; ++i)
        sizer.ReadTook(1);
    EXPECT_EQ(sizer.Next(), kLargestReadSize);
}

} // namespace
