// The numbers of a download into a file: partial file name, read size, progress set-up,
// and the Last-Modified stamp that goes into the partial file's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "net/DownloadSteps.h"
#include "net/LastModified.h"

namespace {

TEST(PartialFile, NameCarriesSizePlusStampAsSigned32Bits) {
    const struct {
        const char* target;
        int32_t size;
        uint32_t stamp;
        const char* expected;
    } cases[] = {
        {"C:\\T\\Setup.exe", 500, 0, "C:\\T\\Setup.exe.500"}, // no Last-Modified
        {"C:\\T\\Setup.exe", 500, 0x3ADEB76E, "C:\\T\\Setup.exe.987674978"},
        // A stamp of 2044 or later has its top bit set: the sum is negative.
        {"C:\\T\\Setup.exe", 500, 0x90210000, "C:\\T\\Setup.exe.-1876885004"},
        {"C:\\T\\Setup.exe", INT32_MAX, 1, "C:\\T\\Setup.exe.-2147483648"}, // wraps
        {"C:\\T\\Setup.exe", INT32_MIN, 0xFFFFFFFF, "C:\\T\\Setup.exe.2147483647"},
        {"C:\\T\\Setup.exe", -1, 0, "C:\\T\\Setup.exe.-1"},
        {"C:\\T\\Setup.exe", 0, 0, "C:\\T\\Setup.exe.0"},
        {"", 7, 0, ".7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartialFileName(c.target, c.size, c.stamp), c.expected)
            << c.size << " " << c.stamp;
}

TEST(PartialFile, ChangesWhenTheServersCopyChanges) {
    const uint32_t stamp = DosDateTimeOf({2009, 6, 30, 22, 59, 28});
    const uint32_t later = DosDateTimeOf({2009, 6, 30, 22, 59, 30});
    ASSERT_NE(stamp, 0u);
    EXPECT_NE(PartialFileName("a", 500, stamp), PartialFileName("a", 500, later));
    EXPECT_NE(PartialFileName("a", 500, stamp), PartialFileName("a", 501, stamp));
}

TEST(DownloadSteps, ReadSizeIsATenthWithinOneAndTheBuffer) {
    const struct {
        int32_t size;
        int32_t expected;
    } cases[] = {
        {500, 50},
        {1, 1},
        {9, 1}, // 1 to 9 bytes: still read
        {0, 1},
        {-1, 1},
        {INT32_MIN, 1},
        {10, 1},
        {19, 1},
        {20, 2},
        {102399, 10239},
        {102400, 10240},
        {102410, 10240}, // more than ten buffers
        {INT32_MAX, 10240},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadReadSize(c.size), c.expected) << c.size;
}

TEST(DownloadSteps, AReadMakesAStepForEveryPieceItBegins) {
    const struct {
        int32_t size;
        int64_t from;
        int64_t to;
        int64_t steps;
    } cases[] = {
        {500, 0, 50, 1}, // a piece of 50 bytes: one step, as a paced read makes
        {500, 0, 1, 1},
        {500, 1, 50, 0}, // the rest of a piece already begun
        {500, 50, 51, 1},
        {500, 0, 500, 10}, // the whole file in one read
        {500, 0, 499, 10},
        {500, 200, 500, 6}, // continued at byte 200
        {500, 230, 500, 5},
        {500, 100, 100, 0},
        {500, -5, 50, 1}, // a position below 0 counts as 0
        // 256 KiB, then the rest: 26 and 4 pieces of 10240 bytes.
        {300000, 0, 262144, 26},
        {300000, 262144, 300000, 4},
        {9, 0, 9, 9}, // pieces of one byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadStepsBetween(c.size, c.from, c.to), c.steps)
            << c.size << ": " << c.from << " to " << c.to;
}

TEST(DownloadSteps, ReadsOfAnySizeMakeAsManyStepsAsReadsOfAPiece) {
    for (const int32_t size : {1, 10, 500, 102400, 300000, 1 << 24}) {
        const int64_t chunk = DownloadReadSize(size);
        const int64_t pieces = (size + chunk - 1) / chunk;
        for (const int64_t read : {int64_t{1}, chunk - 1, chunk, chunk * 3 + 7, int64_t{262144}}) {
            if (read <= 0) continue;
            int64_t steps = 0;
            for (int64_t position = 0; position < size; position += read)
                steps += DownloadStepsBetween(size, position, std::min<int64_t>(position + read, size));
            EXPECT_EQ(steps, pieces) << size << " in reads of " << read;
            EXPECT_LE(steps, DownloadProgressOf(size, 0).maximum) << size;
        }
    }
}

TEST(DownloadSteps, ProgressSetUpRoundsHalvesToEven) {
    const struct {
        int32_t size;
        int64_t position;
        int maximum;
        int expected;
    } cases[] = {
        {500, 0, 11, 0}, // ten reads of 50, then one of 0
        {500, 200, 11, 4},
        {500, 25, 11, 0},   // 0.5 -> 0
        {500, 75, 11, 2},   // 1.5 -> 2
        {500, 125, 11, 2},  // 2.5 -> 2
        {500, 126, 11, 3},  //
        {500, 500, 11, 10}, //
        {25, 0, 13, 0},     // 12.5 -> 12
        {27, 0, 15, 0},     // 13.5 -> 14
        {59, 0, 13, 0},     // 59 / 5 = 11.8
        {5, 3, 6, 3},       // a 5-byte resource: read byte by byte
        {1, 0, 2, 0},
        {0, 0, 1, 0},
        {-1, 0, 1, 0},
        {INT32_MAX, 0, 209716, 0}, // 209715.2 steps of 10240
        {INT32_MAX, INT32_MAX, 209716, 209715},
        {500, -50, 11, 0},                 // held at 0
        {5, int64_t{1} << 40, 6, INT_MAX}, // held at the int range
        {500, 4294967295, 11, 85899346},   // a 32-bit file size of all ones
    };
    for (const auto& c : cases) {
        const DownloadProgressSetup setup = DownloadProgressOf(c.size, c.position);
        EXPECT_EQ(setup.maximum, c.maximum) << c.size << " at " << c.position;
        EXPECT_EQ(setup.position, c.expected) << c.size << " at " << c.position;
    }
}

// The set-up is defined by floating-point quotients rounded to the nearest, ties to
// even (the default rounding mode); the results must agree over every kind of size.
TEST(DownloadSteps, ProgressSetUpAgreesWithFloatingPointRounding) {
    for (int64_t size = 1; size <= INT32_MAX; size += size < 4000 ? 1 : size / 97) {
        const auto s = static_cast<int32_t>(size);
        const int32_t chunk = std::max<int32_t>(1, std::min<int32_t>(s / 10, 10240));
        for (const int64_t position : {int64_t{0}, size / 3, size / 2, size - 1, size}) {
            const DownloadProgressSetup setup = DownloadProgressOf(s, position);
            ASSERT_EQ(setup.maximum, std::nearbyint(double(s) / chunk) + 1) << s;
            ASSERT_EQ(setup.position, std::nearbyint(double(position) / chunk))
                << s << " at " << position;
        }
    }
}

TEST(LastModified, DosDateTimeOfServerTime) {
    const struct {
        LocalDateTime when;
        uint32_t expected;
    } cases[] = {
        {{2009, 6, 30, 22, 59, 28}, 0x3ADEB76E},
        {{2009, 6, 30, 22, 59, 29}, 0x3ADEB76E},  // two-second steps
        {{1980, 1, 1, 0, 0, 0}, 0x00210000},      // the first DOS date
        {{2107, 12, 31, 23, 59, 59}, 0xFF9FBF7D}, // the last
        {{2000, 2, 29, 12, 0, 0}, 0x285D6000},    // leap year by 400
        {{2096, 2, 29, 0, 0, 0}, 0xE85D0000},     // by 4
        // No DOS form, or no date at all: 0.
        {{0, 0, 0, 0, 0, 0}, 0}, // the all-zero date of a missing header
        {{}, 0},
        {{1979, 12, 31, 23, 59, 59}, 0},
        {{2108, 1, 1, 0, 0, 0}, 0},
        {{2100, 2, 29, 0, 0, 0}, 0}, // not a leap year
        {{2001, 2, 29, 0, 0, 0}, 0},
        {{2001, 4, 31, 0, 0, 0}, 0},
        {{2001, 0, 1, 0, 0, 0}, 0},
        {{2001, 13, 1, 0, 0, 0}, 0},
        {{2001, 1, 0, 0, 0, 0}, 0},
        {{2001, 1, 32, 0, 0, 0}, 0},
        {{2001, 1, 1, 24, 0, 0}, 0},
        {{2001, 1, 1, 0, 60, 0}, 0},
        {{2001, 1, 1, 0, 0, 60}, 0},
        {{2001, 1, 1, -1, 0, 0}, 0},
        {{2001, 1, 1, 0, -1, 0}, 0},
        {{2001, 1, 1, 0, 0, -1}, 0},
        {{2001, -1, 1, 0, 0, 0}, 0},
        {{INT_MIN, 1, 1, 0, 0, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosDateTimeOf(c.when), c.expected)
            << c.when.year << "-" << c.when.month << "-" << c.when.day << " " << c.when.hour << ":"
            << c.when.minute << ":" << c.when.second;
}

} // namespace
