#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/Lists.h"

using namespace std::string_literals;

namespace {

TEST(ListCount, CountsCompleteFieldsOfClosedLists) {
    struct Case {
        std::string list;
        int count;
    } cases[] = {
        {"", 0},
        {"|", 0},
        {"||", 1},
        {"|a|b|", 2},
        {"|a|b", 0},   // not closed: the last character is no separator
        {"|a|b|c", 0}, // idem, even with complete fields inside
        {"#a#b#", 2},
        {"\x01"
         "a\x01"
         "b\x01",
         2},
        {"\x02"
         "x\x02",
         1},
        {"a", 0},
        {"aa", 1},
        {std::string(kMonthList), 13},
        {std::string(kDefaultButtonList), 7},
        {"\0a\0"s, 1}, // a zero byte is a separator like any other
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListCount(c.list), c.count) << c.list;
}

TEST(ListItem, ReadsFieldsWithAnySeparator) {
    struct Case {
        std::string list;
        int index;
        std::string expected;
    } cases[] = {
        {"|a|b", 0, "a"},
        {"|a|b", 1, "<def>"}, // b is not a complete field
        {"#a#b#", 1, "b"},
        {"\x01"
         "a\x01"
         "b\x01",
         1, "b"},
        {"\x02"
         "a\x02"
         "b\x02",
         0, "a"},
        {std::string(kMonthList), 0, "<def>"}, // field 0 is empty
        {std::string(kMonthList), 3, "MAR"},
        {std::string(kMonthList), 12, "DEC"},
        {std::string(kMonthList), 13, "<def>"},
        {std::string(kMonthList), -1, "<def>"},
        {std::string(kDefaultButtonList), 1, "&Cancel"},
        {std::string(kDefaultCaptionList), 2, "Confirm"},
        {"", 0, "<def>"},
        {"|", 0, "<def>"},
        {"|a||c|", 1, "<def>"},
        {"|a||c|", 2, "c"},
        {"|a\0b|"s, 0, "a\0b"s},
        {"x", 0, "<def>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListItem(c.list, c.index, "<def>"), c.expected) << c.list << " #" << c.index;
}

// The language block: an outer list separated by 0x02 whose fields are inner lists
// separated by 0x01 (language name first, then NAME=VALUE entries).
TEST(ListItem, NestedLanguageBlock) {
    const std::string english = "\x01"
                                "English\x01"
                                "s1=Hello\x01"
                                "s7=Damaged\x01";
    const std::string german = "\x01"
                               "Deutsch\x01"
                               "s1=Hallo\x01";
    const std::string block = "\x02" + english + "\x02" + german + "\x02";
    ASSERT_EQ(ListCount(block), 2);
    EXPECT_EQ(ListItem(block, 0), english);
    EXPECT_EQ(ListItem(ListItem(block, 1), 0), "Deutsch");
    EXPECT_EQ(ListValue(ListItem(block, 0), "S7"), "Damaged");
    EXPECT_EQ(ListValue(ListItem(block, 1), "s7", "none"), "none");
}

TEST(ListValue, FindsNameValueEntries) {
    struct Case {
        std::string list;
        std::string name;
        std::string expected;
    } cases[] = {
        {"|Name = Tom|Age=|", "age", "<empty>"},
        {"|Name = Tom|Age=|", "AGE", "<empty>"},
        {"|Name = Tom|Age=|", "NAME", " Tom"}, // the blank after "=" stays
        {"|Name = Tom|Age=|", "name=", " Tom"},
        {"|Name = Tom|Age=|", "Size", "<none>"},
        {"| k =v|", "k", "v"}, // blanks after the separator and before "="
        {"|k= a b |", "k", " a b "},
        {"|xk=1|k=2|", "k", "2"}, // a name is matched at a field start only
        {"|k=1|K=2|", "k", "1"},  // the first occurrence counts
        {"|k=a=b|", "k", "a=b"},
        {"#k=1#j=2#", "j", "2"},
        {"\x01"
         "k=1\x01",
         "k", "1"},
        {"|k=1|j=2", "j", "<none>"}, // not closed
        {"||", "k", "<none>"},       // two characters or fewer
        {"|", "k", "<none>"},
        {"", "k", "<none>"},
        {"|k|", "k", "<none>"}, // no "=", no entry
        {"|=x|", "", "x"},      // the empty name
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListValue(c.list, c.name, "<none>", "<empty>"), c.expected)
            << c.list << " / " << c.name;
}

TEST(SetListItem, RebuildsWithAFreeSeparator) {
    struct Case {
        std::string list;
        int index;
        std::string value;
        std::string expected;
    } cases[] = {
        {"", 2, "x", "|||x|"},
        {"|a|b|", 1, "c", "|a|c|"},
        {"|a|b|", 3, "d", "|a|b||d|"},
        {"|a|b|", 0, "x|y", "^x|y^b^"},
        {"|a|b|", 0, "|^", "!|^!b!"},
        {"|a|b|", 1, "", "|a||"},
        {"#a#b#", 0, "z", "|z|b|"}, // the separator of the result is the first free one
        {"\x01"
         "a\x01"
         "b\x01",
         1, "c", "|a|c|"},
        {"|a|b|c", 0, "x", "|x|b|"},    // unclosed: its complete fields are kept
        {"|a|", 0, "x\0y"s, "|x\0y|"s}, // zero bytes are content, not separators
        {"|a|b|", -1, "x", "|a|b|"},    // a negative index names no field
        {"|a|b|", 70000, "x", "|a|b|"}, // absurd growth is refused
    };
    for (const Case& c : cases) {
        std::string list = c.list;
        SetListItem(list, c.index, c.value);
        EXPECT_EQ(list, c.expected) << c.list << " #" << c.index;
    }
}

TEST(SetListItem, AllTenCandidatesInTheContent) {
    const std::string value = "a|^!~@#$&*\xFF"
                              "b";
    std::string list = "|x|y|";
    SetListItem(list, 1, value);
    // The next free punctuation takes over; every field reads back.
    ASSERT_EQ(list.front(), ';');
    EXPECT_EQ(ListCount(list), 2);
    EXPECT_EQ(ListItem(list, 0), "x");
    EXPECT_EQ(ListItem(list, 1), value);

    // Content holding every byte cannot be framed by any separator: the list stays.
    std::string everything;
    for (int c = 0; c < 256; ++c)
        everything += static_cast<char>(c);
    list = "|x|y|";
    SetListItem(list, 1, everything);
    EXPECT_EQ(list, "|x|y|");
}

TEST(SetListItem, KeepsTheOtherFields) {
    const std::string list = "|alpha||gamma|delta|";
    for (int index = 0; index < 6; ++index) {
        for (std::string value : {"v", "", "with|bar", "^!~"}) {
            std::string changed = list;
            SetListItem(changed, index, value);
            EXPECT_EQ(ListCount(changed), std::max(4, index + 1));
            EXPECT_EQ(ListItem(changed, index, "<d>"), value.empty() ? "<d>" : value);
            for (int other = 0; other < ListCount(changed); ++other) {
                if (other == index) continue;
                EXPECT_EQ(ListItem(changed, other), ListItem(list, other))
                    << index << " " << value << " " << other;
            }
        }
    }
}

TEST(TextBeforeAfter, SplitAtTheFirstDelimiter) {
    struct Case {
        std::string text;
        std::string delimiter;
        std::string before;
        std::string after;
    } cases[] = {
        {"a=b=c", "=", "a", "b=c"},
        {"abc", "=", "<def>", "abc"},
        {"=x", "=", "", "x"},
        {"x=", "=", "x", ""},
        {"key::value", "::", "key", "value"},
        {"aXb", "x", "<def>", "aXb"}, // case-sensitive
        {"abc", "", "<def>", "abc"},  // an empty delimiter never occurs
        {"", "=", "<def>", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextBefore(c.text, c.delimiter, "<def>"), c.before) << c.text;
        EXPECT_EQ(TextAfter(c.text, c.delimiter), c.after) << c.text;
    }
}

} // namespace
