// Continuing a partial download only with the exact range the server was asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "net/RangeAnswer.h"

using namespace std::string_literals;

namespace {

TEST(RangeAnswer, RequestHeader) {
    const struct {
        int64_t position;
        const char* expected;
    } cases[] = {
        {200, "Range: bytes=200-\r\n"},
        {1, "Range: bytes=1-\r\n"},
        {4294967296, "Range: bytes=4294967296-\r\n"},
        {INT64_MAX, "Range: bytes=9223372036854775807-\r\n"},
        {0, ""}, // a fresh download asks for everything
        {-1, ""},
        {INT64_MIN, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeRequestHeader(c.position), c.expected) << c.position;
}

TEST(RangeAnswer, ParseContentRange) {
    struct Expected {
        int64_t first, last, complete;
    };
    const struct {
        std::string value;
        std::optional<Expected> expected;
    } cases[] = {
        {"bytes 200-499/500", Expected{200, 499, 500}},
        {"BYTES 0-0/1", Expected{0, 0, 1}},
        {" \tbytes \t 1-2/3\t ", Expected{1, 2, 3}},
        {"bytes 0200-0499/0500", Expected{200, 499, 500}},
        {"bytes 9223372036854775806-9223372036854775806/9223372036854775807",
         Expected{INT64_MAX - 1, INT64_MAX - 1, INT64_MAX}},
        {"", std::nullopt},
        {"bytes", std::nullopt},
        {"bytes ", std::nullopt},
        {"bytes200-499/500", std::nullopt},
        {"bytes=200-499/500", std::nullopt},
        {"octets 200-499/500", std::nullopt},
        {"bytes 200-499/*", std::nullopt}, // length unknown
        {"bytes */500", std::nullopt},     // the answer of a 416
        {"bytes -499/500", std::nullopt},
        {"bytes 200-/500", std::nullopt},
        {"bytes 200-499/", std::nullopt},
        {"bytes 200-499", std::nullopt},
        {"bytes 200 - 499/500", std::nullopt},
        {"bytes 200-499 /500", std::nullopt},
        {"bytes +200-499/500", std::nullopt},
        {"bytes 200-+499/500", std::nullopt},
        {"bytes 0x10-0x20/0x30", std::nullopt},
        {"bytes 200-499/500x", std::nullopt},
        {"bytes 200-499/500\0"s, std::nullopt},
        {"bytes 200-499/500, bytes 0-1/500", std::nullopt},
        {"bytes 499-200/500", std::nullopt}, // first above last
        {"bytes 200-500/500", std::nullopt}, // past the end
        {"bytes 0-0/0", std::nullopt},
        {"bytes 0-9223372036854775807/9223372036854775808", std::nullopt}, // 2^63
        {"bytes 0-1/99999999999999999999999999", std::nullopt},
        {"bytes 18446744073709551617-1/2", std::nullopt}, // 2^64 + 1 would wrap to 1
    };
    for (const auto& c : cases) {
        const std::optional<ContentRange> range = ParseContentRange(c.value);
        ASSERT_EQ(range.has_value(), c.expected.has_value()) << c.value;
        if (!range) continue;
        EXPECT_EQ(range->first, c.expected->first) << c.value;
        EXPECT_EQ(range->last, c.expected->last) << c.value;
        EXPECT_EQ(range->complete, c.expected->complete) << c.value;
    }
}

// Only a 200 (the whole resource) or a 206 for exactly the bytes asked for may become
// the target file; a resumed download restarts on any other range answer.
TEST(RangeAnswer, WhatBecomesOfTheAnswer) {
    using A = DownloadAnswer;
    const struct {
        int status;
        const char* range;
        int64_t position;
        int64_t size;
        DownloadAnswer expected;
    } cases[] = {
        {206, "bytes 200-499/500", 200, 500, A::Continue},
        {206, "bytes 499-499/500", 499, 500, A::Continue}, // the last byte
        {206, "bytes 0-499/500", 0, 500, A::Continue},     // all of it, as a range
        {206, "bytes 100-499/500", 200, 500, A::Restart},  // other bytes
        {206, "bytes 200-498/500", 200, 500, A::Restart},  // short of the end
        {206, "bytes 200-599/600", 200, 500, A::Restart},  // the server's copy grew
        {206, "bytes 200-499/600", 200, 500, A::Restart},  //
        {206, "bytes 200-499/*", 200, 500, A::Restart},    // length unknown
        {206, "", 200, 500, A::Restart},                   // no Content-Range
        {206, "bytes 200-499/500junk", 200, 500, A::Restart},
        {416, "bytes */500", 600, 500, A::Restart}, // the partial is longer than the file
        {200, "", 200, 500, A::Fresh},              // the server ignored the range
        {200, "bytes 200-499/500", 200, 500, A::Fresh},
        {200, "", 0, 500, A::Fresh},
        {206, "bytes 100-199/500", 0, 500, A::Refuse}, // a piece nobody asked for
        {416, "bytes */500", 0, 500, A::Refuse},
        {404, "", 0, 500, A::Refuse},
        {404, "", 200, 500, A::Refuse},
        {500, "", 200, 500, A::Refuse},
        {302, "", 0, 500, A::Refuse},
        {0, "", 0, 500, A::Refuse},
        {-206, "bytes 200-499/500", 200, 500, A::Refuse},
        {206, "bytes 0-0/1", 0, 0, A::Refuse}, // no size
        {206, "bytes 0-0/1", 0, INT64_MIN, A::Refuse},
        {206, "bytes 9223372036854775806-9223372036854775806/9223372036854775807", INT64_MAX - 1,
         INT64_MAX, A::Continue},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadAnswerOf(c.status, c.range, c.position, c.size), c.expected)
            << c.status << " " << c.range << " at " << c.position << " of " << c.size;
        EXPECT_EQ(ContinuesPartial(c.status, c.range, c.position, c.size),
                  c.expected == A::Continue)
            << c.status << " " << c.range << " at " << c.position << " of " << c.size;
    }
}

} // namespace
