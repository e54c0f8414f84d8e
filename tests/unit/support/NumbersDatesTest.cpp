/*
 * Checks number parsing and formatting, date texts and the arithmetic of timed waits, mostly with
 * tables that concentrate on limits: the ends of integer types, empty text, reversed ranges and
 * counter wrap. The two parsers differ in how they report bad input: TextToInt gives 0, ParseInt64
 * an empty optional. The random number test reads its results back through ParseInt64, so it
 * depends on that parser being right.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "support/Dates.h"
#include "support/Numbers.h"
#include "support/WaitPlan.h"

namespace {

TEST(Numbers, MinMaxClamp) {
    EXPECT_EQ(Min64(-2, 3), -2);
    EXPECT_EQ(Max64(-2, 3), 3);
    EXPECT_EQ(Min64(INT64_MIN, INT64_MAX), INT64_MIN);
    struct Case {
        int64_t value, low, high, expected;
    } cases[] = {
        {5, 0, 10, 5},          {-1, 0, 10, 0},        {11, 0, 10, 10},
        {0, 0, 0, 0},           {5, 10, 0, 0}, // low above high: high wins
        {INT64_MIN, -5, 5, -5}, {INT64_MAX, -5, 5, 5},
    };
    // With low 10 and high 0, the value 5 is raised to 10 and then cut to 0, so the order of the
    // two bounds matters.
    for (const Case& c : cases)
        EXPECT_EQ(Clamp64(c.value, c.low, c.high), c.expected) << c.value << " " << c.low;
}

// A result of 0 can mean the number zero, blank text, a bad digit or a base outside 2 to 16;
// callers cannot tell these apart. Seventeen hex digits with a 1 at each end are 2^64 + 1, which
// leaves 1.
TEST(Numbers, TextToInt) {
    struct Case {
        std::string text;
        int base;
        uint64_t expected;
    } cases[] = {
        {"FF", 16, 255},
        {"ff", 16, 255},
        {" 1a\t", 16, 26},
        {"101", 2, 5},
        {"777", 8, 511},
        {"0123456789", 10, 123456789},
        {"", 16, 0},
        {"  ", 10, 0},
        {"FFFFFFFFFFFFFFFF", 16, UINT64_MAX},
        {"10000000000000001", 16, 1}, // wraps at 64 bits
        // Not a number in that base: 0 rather than a made-up value.
        {"G", 16, 0},
        {"1G", 16, 0},
        {"12", 2, 0},
        {"A", 10, 0},
        {"-1", 10, 0},
        {"1 2", 10, 0},
        {"0x10", 16, 0},
        {"1", 1, 0},
        {"1", 17, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(c.text, c.base), c.expected) << c.text << " base " << c.base;
}

// The prefix is optional and is recognized after leading blanks. TextToInt itself refuses "0x10",
// so the prefix has to be gone before the digits are read.
TEST(Numbers, HexToInt) {
    struct Case {
        std::string text;
        uint64_t expected;
    } cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"1F", 31}, {" 0x10 ", 16}, {"0x", 0},
        {"x1", 0},    {"0", 0},     {"00", 0},  {"7E", 126},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToInt(c.text), c.expected) << c.text;
}

// The same text as std::to_string, for the edges of every integer width and sign.
template <typename T> void ExpectDecimalTextLikeToString() {
    using Limits = std::numeric_limits<T>;
    // The casts are needed because arithmetic on types narrower than int yields int, which braces
    // would refuse to narrow. 100 still fits signed char, whose maximum is 127.
    const T values[] = {
        Limits::min(), static_cast<T>(Limits::min() + 1), T{0},         T{1}, T{9}, T{10}, T{99},
        T{100},        static_cast<T>(Limits::max() - 1), Limits::max()};
    // The unary plus promotes the character types to int, so a failure prints a number instead of
    // a raw character.
    for (const T value : values)
        EXPECT_EQ(DecimalText(value), std::to_string(value)) << +value;
    // Must be if constexpr: for an unsigned T, T{-1} is a narrowing error, and the discarded
    // branch is not instantiated.
    if constexpr (std::is_signed_v<T>) {
        for (const T value : {T{-1}, T{-9}, T{-10}, T{-100}})
            EXPECT_EQ(DecimalText(value), std::to_string(value)) << +value;
    }
}

TEST(Numbers, DecimalTextWritesLikeToString) {
    ExpectDecimalTextLikeToString<signed char>();
    ExpectDecimalTextLikeToString<unsigned char>();
    ExpectDecimalTextLikeToString<int16_t>();
    ExpectDecimalTextLikeToString<uint16_t>();
    ExpectDecimalTextLikeToString<int32_t>();
    ExpectDecimalTextLikeToString<uint32_t>();
    // long is 32 bits wide on Windows and 64 on many other systems, and is a distinct type from
    // int either way, so it needs its own run.
    ExpectDecimalTextLikeToString<long>();
    ExpectDecimalTextLikeToString<unsigned long>();
    ExpectDecimalTextLikeToString<int64_t>();
    ExpectDecimalTextLikeToString<uint64_t>();
    // The flag puts a minus sign before an unsigned magnitude.
    EXPECT_EQ(DecimalText(uint64_t{12345}, true), "-12345");
}

// The limits are not symmetric: 9223372036854775808 is refused on its own but accepted after a
// minus sign, so a parser must not build the positive value in an int64_t first and negate it
// later.
TEST(Numbers, ParseInt64) {
    struct Case {
        std::string text;
        std::optional<int64_t> expected;
    } cases[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e3", std::nullopt},
        {"TRUE", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInt64(c.text), c.expected) << c.text;
}

// Ties move away from zero: -1.25 to one decimal is -12.5 tenths, which becomes -13. A negative
// value that rounds to zero loses its sign, and with no decimals the point is left out.
TEST(Numbers, FixedDecimals) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 2, "0.00"},
        {25, 2, "25.00"},
        {0.005, 2, "0.01"}, // half up
        {0.0049, 2, "0.00"},
        {1.5, 0, "2"},
        {-1.25, 1, "-1.3"}, // away from zero
        {-0.004, 2, "0.00"},
        {15.05, 1, "15.1"},
        {0.5, 3, "0.500"},
        {1e30, 1, "900000000000000000.0"}, // held where the hundredths still fit
        {std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
        {7, 12, "7.000000000"}, // at most nine decimals
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedDecimals(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(Numbers, BoolText) {
    EXPECT_EQ(BoolText(2), "TRUE");
    EXPECT_EQ(BoolText(-1), "TRUE");
    EXPECT_EQ(BoolText(0), "FALSE");
}

// The full int64_t range is the hard one: it holds 2^64 values, a count that wraps to 0 in 64
// bits.
TEST(Numbers, RandomTextStaysInItsRange) {
    struct Range {
        int64_t low, high;
    } ranges[] = {
        {10000, 100000},  {-3, -1}, {5, 6}, {INT64_MIN, INT64_MAX}, {INT64_MAX - 2, INT64_MAX},
        {0, 0xFFFFFFFFll}};
    for (const Range& r : ranges) {
        std::set<int64_t> seen;
        for (int i = 0; i < 500; ++i) {
            const std::optional<int64_t> value = ParseInt64(RandomText(r.low, r.high));
            // ASSERT rather than EXPECT, because reading an empty optional below would be
            // undefined.
            ASSERT_TRUE(value.has_value());
            EXPECT_GE(*value, r.low);
            EXPECT_LE(*value, r.high);
            seen.insert(*value);
        }
        // Calls in quick succession still differ.
        EXPECT_GE(seen.size(), 2u) << r.low;
    }
    EXPECT_EQ(RandomText(7, 7), "7");
    EXPECT_EQ(RandomText(7, 3), "7"); // an empty range gives its low end
}

// The fields run from year to second. Years are padded to four digits in the date text and cut to
// the last two in the log time, so 2000 becomes "00". The log separators may be empty or longer
// than one character.
TEST(Dates, Texts) {
    const LocalDateTime march{2009, 3, 5, 13, 4, 59};
    EXPECT_EQ(DateText(march), "05-MAR-2009");
    EXPECT_EQ(DateText({2009, 8, 14, 0, 0, 0}), "14-AUG-2009");
    EXPECT_EQ(DateText({2010, 12, 31, 0, 0, 0}), "31-DEC-2010");
    EXPECT_EQ(DateText({987, 1, 1, 0, 0, 0}), "01-JAN-0987");
    EXPECT_EQ(DateTimeText(march), "05-MAR-2009  13:04:59");
    EXPECT_EQ(DateTimeText({2009, 1, 2, 0, 0, 0}), "02-JAN-2009  00:00:00");
    EXPECT_EQ(LogTimeTextWith(march, "/", ":"), "05/03/09 13:04:59");
    EXPECT_EQ(LogTimeTextWith(march, ".", "."), "05.03.09 13.04.59");
    EXPECT_EQ(LogTimeTextWith({2000, 11, 30, 23, 59, 0}, "-", ":"), "30-11-00 23:59:00");
    EXPECT_EQ(LogTimeTextWith(march, "", " h "), "050309 13 h 04 h 59");
}

// A step of 0 asks for a tenth of the total, held between 1 and 25: 249 gives 24, 5 gives 0 and so
// 1, 1000 gives 100 and so 25. A step given explicitly is kept, even when it exceeds the total.
TEST(WaitPlan, Step) {
    struct Case {
        uint32_t total, step, expected;
    } cases[] = {
        {5, 0, 1},    {1000, 0, 25}, {0, 0, 1},    {100, 0, 10},
        {250, 0, 25}, {249, 0, 24},  {1000, 1, 1}, {10, 500, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaitPumpingStep(c.total, c.step), c.expected) << c.total << " " << c.step;
}

// A plain now < deadline fails once the 32-bit count wraps. The expected answers follow the sign
// of the wrapped difference: 0xFFFFFFF0 - 0x10 is 0xFFFFFFE0, or -32, so still before; 0x3 -
// 0xFFFFFFF0 is 0x13, or 19, so past it.
TEST(WaitPlan, DeadlineAcrossTheTickCountWrap) {
    struct Case {
        uint32_t now, deadline;
        bool before;
    } cases[] = {
        {0, 10, true},
        {10, 10, false},
        {11, 10, false},
        // Started at 0xFFFFFFF0 with 0x20 ms to wait: the deadline has wrapped to 0x10.
        {0xFFFFFFF0u, 0x10, true},
        {0xFFFFFFFFu, 0x10, true},
        {0x5, 0x10, true},
        {0x10, 0x10, false},
        {0x20, 0x10, false},
        // A deadline just below the wrap, the tick count already past it.
        {0x3, 0xFFFFFFF0u, false},
        {0xFFFFFFF1u, 0xFFFFFFF0u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickBeforeDeadline(c.now, c.deadline), c.before) << c.now << " " << c.deadline;
}

} // namespace
