/*
 * Checks that ParseMarkup splits tagged text into plain text and the ranges of its bold
 * characters, each a start and an end just past the last character. Tags work in either case, and
 * unknown ones stay as text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/CodePage.h"
#include "ui/Markup.h"

namespace {
using Ranges = std::vector<CharacterRange>;
}

TEST(Markup, TextAndBoldRanges) {
    // A "<" before a bold span is dropped only at the start of the text and when the span is
    // closed.
    const struct {
        const char* text;
        const char* plain;
        Ranges bold;
    } cases[] = {
        {"<b>Word</b><P>Second", "Word\r\nSecond", {{0, 4}}},
        {"joined</B>text", "joinedtext", {}},
        {"<<b>ERROR</b><P><P>Text<P>", "ERROR\r\n\r\nText\r\n", {{0, 5}}},
        // A line break counts two characters before a bold span.
        {"a<p>b<B>c</b>", "a\r\nbc", {{4, 5}}},
        {"a\\\\nb\\\\tc", "a\r\nb\tc", {}},
        {"x<t>y", "x\ty", {}},
        {"\\\\N stays", "\\\\N stays", {}},
        {"<b>open only", "open only", {}},
        {"</B>x<B>y</B>", "xy", {}},
        {"<B>a<B>b</B>c</B>", "abc", {{0, 3}}},
        {"<b>one</b> and <b>two</b>", "one and two", {{0, 3}, {8, 11}}},
        {"<i>no tag</i> <br>", "<i>no tag</i> <br>", {}},
        {"x<<b>y</b>", "x<y", {{2, 3}}},
        {"<<B>y", "<y", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const MarkupText markup = ParseMarkup(c.text);
        EXPECT_EQ(markup.plain, c.plain) << c.text;
        EXPECT_EQ(markup.bold, c.bold) << c.text;
    }
}

TEST(Markup, DoubleByteCharactersCountOnce) {
    LeadByteTable table{};
    for (int byte = 0x81; byte <= 0xFE; ++byte)
        table[byte] = true;
    SetLeadBytes(table);
    const MarkupText markup = ParseMarkup("\x82\xA0<P><b>\x82\xA2\x82\xA4</b>x");
    ClearLeadBytes();
    EXPECT_EQ(markup.plain, "\x82\xA0\r\n\x82\xA2\x82\xA4x");
    // The first pair is one character and the line break two, so bold starts at 3, not at byte 4.
    EXPECT_EQ(markup.bold, (Ranges{{3, 5}}));
}
