/*
 * Checks the rules behind the message box without opening one: the buttons a style gives, the slot
 * that has the default or answers a key, the sizes and positions, and what the wrapper passes on.
 * Several tests are tables of inputs and expected values run through one loop. The button tests
 * call ButtonSet first, because the slot functions work on the BoxButtons it returns. The focus
 * and key functions answer -1 when no button fits.
 */
#include <gtest/gtest.h>

#include "support/Lists.h"
#include "ui/MessageBoxButtons.h"
#include "ui/MessageBoxGeometry.h"
#include "ui/MessageBoxRequest.h"

namespace {

struct Slot {
    bool present;
    const char* caption;
    int result;
};

// Compares absent slots as well, so an unused slot must have an empty caption and result 0, as in
// kEmpty. The style goes into the message because one call covers a whole table row.
void ExpectButtons(const BoxButtons& buttons, const std::array<Slot, 3>& expected, uint32_t style) {
    for (int slot = 0; slot < kBoxSlotCount; ++slot) {
        EXPECT_EQ(buttons[slot].present, expected[slot].present) << style << " slot " << slot;
        EXPECT_EQ(buttons[slot].caption, expected[slot].caption) << style << " slot " << slot;
        EXPECT_EQ(buttons[slot].result, expected[slot].result) << style << " slot " << slot;
    }
}

constexpr Slot kEmpty{false, "", 0};

} // namespace

TEST(MessageBoxButtons, SetsByStyle) {
    // The low four bits of the style choose the set: 36 is 0x24, so it gives the Yes and No of set
    // 4. Sets 6 and 15 have no buttons at all. The results are the Windows button IDs, from IDOK =
    // 1 to IDNO = 7.
    const struct {
        uint32_t style;
        std::array<Slot, 3> slots;
    } cases[] = {
        {0, {{{true, "&OK", 1}, kEmpty, kEmpty}}},
        {1, {{{true, "&OK", 1}, {true, "&Cancel", 2}, kEmpty}}},
        {2, {{{true, "&Abort", 3}, {true, "&Retry", 4}, {true, "&Ignore", 5}}}},
        {3, {{{true, "&Yes", 6}, {true, "&No", 7}, {true, "&Cancel", 2}}}},
        {36, {{{true, "&Yes", 6}, {true, "&No", 7}, kEmpty}}},
        {5, {{{true, "&Retry", 4}, {true, "&Cancel", 2}, kEmpty}}},
        {6, {{kEmpty, kEmpty, kEmpty}}},
        {15, {{kEmpty, kEmpty, kEmpty}}},
    };
    for (const auto& c : cases)
        ExpectButtons(ButtonSet(c.style, kDefaultButtonList), c.slots, c.style);
}

TEST(MessageBoxButtons, MissingFieldsGiveEmptyCaptions) {
    // Yes and No take the third and fourth captions of the list, which has only two here. The
    // buttons are still present and keep their results 6 and 7, since these come from the style
    // and not from the list.
    ExpectButtons(ButtonSet(4, "|&OK|&Cancel|"), {{{true, "", 6}, {true, "", 7}, kEmpty}}, 4);
}

TEST(MessageBoxButtons, DefaultSlotIsTakenModuloTheCount) {
    // The third hex digit of the style is the wanted slot, and the remainder after dividing by the
    // button count is used. 0xE03 wants 14 among three buttons, and 14 % 3 = 2; 0x201 wants 2
    // among two, which gives 0.
    const struct {
        uint32_t style;
        int slot;
    } cases[] = {
        {0x000, 0}, {0x001, 0}, {0x101, 1}, {0x201, 0}, {0x202, 2},
        {0x302, 0}, {0x100, 0}, {0x104, 1}, {0xF03, 0}, {0xE03, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultButtonSlot(c.style, ButtonSet(c.style, kDefaultButtonList)), c.slot)
            << std::hex << c.style;
}

TEST(MessageBoxButtons, FocusMovesCyclicallyOverPresentButtons) {
    const BoxButtons three = ButtonSet(2, kDefaultButtonList);
    const BoxButtons two = ButtonSet(4, kDefaultButtonList);
    const BoxButtons none = ButtonSet(6, kDefaultButtonList);
    EXPECT_EQ(NeighbourSlot(three, 0, +1), 1);
    EXPECT_EQ(NeighbourSlot(three, 2, +1), 0);
    EXPECT_EQ(NeighbourSlot(three, 0, -1), 2);
    EXPECT_EQ(NeighbourSlot(two, 1, +1), 0);
    EXPECT_EQ(NeighbourSlot(two, 0, -1), 1);
    // Slot -1 stands for no current button: going forward then starts at the first one and going
    // back at the last.
    EXPECT_EQ(NeighbourSlot(two, -1, +1), 0);
    EXPECT_EQ(NeighbourSlot(two, -1, -1), 1);
    EXPECT_EQ(NeighbourSlot(none, -1, +1), -1);
}

TEST(MessageBoxButtons, KeysThatChooseAButton) {
    const BoxButtons yesNoCancel = ButtonSet(3, kDefaultButtonList);
    EXPECT_EQ(LetterKeySlot(yesNoCancel, 'N'), 1);
    EXPECT_EQ(LetterKeySlot(yesNoCancel, 'C'), 2);
    EXPECT_EQ(LetterKeySlot(yesNoCancel, 'E'), -1);
    // Without "&" the first character counts; the last match wins.
    const BoxButtons plain = ButtonSet(2, "|||||Go|&Gone|Get|");
    EXPECT_EQ(LetterKeySlot(plain, 'G'), 2);
    const BoxButtons lower = ButtonSet(4, "|||o&ui|&non|");
    // The letter after "&" counts wherever it stands, and a lower-case caption letter matches the
    // upper-case key.
    EXPECT_EQ(LetterKeySlot(lower, 'U'), 0);

    // Characters match the caption's second character; the first match wins.
    EXPECT_EQ(CharacterSlot(yesNoCancel, 'n', 'N'), 1);
    EXPECT_EQ(CharacterSlot(ButtonSet(2, "|||||&1 a|&1 b|&2|"), '1', '1'), 0);
    // A caption that is only "&" has no second character, so nothing can match it.
    EXPECT_EQ(CharacterSlot(ButtonSet(0, "|&|"), '&', '&'), -1);
}

TEST(MessageBoxGeometry, LinesAreSplitAtLineBreaks) {
    using Lines = std::vector<std::string>;
    // Empty text still yields one line, a single space, so there is something to measure. A line
    // break at the end adds no further line, and a lone "\n" does not split.
    EXPECT_EQ(MeasuredLines(""), Lines{" "});
    EXPECT_EQ(MeasuredLines("a\r\n"), Lines{"a"});
    EXPECT_EQ(MeasuredLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(MeasuredLines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(MeasuredLines("a\nb"), Lines{"a\nb"});
}

TEST(MessageBoxGeometry, WideLinesCountAsWrappedLines) {
    // The width is the widest line plus 10, at most 600. A line counts width / 600 + 1 times: 1300
    // gives 3 lines, 3 * 13 = 39, and exactly 600 already gives 2.
    const struct {
        std::vector<int> widths;
        PixelSize size;
    } cases[] = {
        {{100}, {110, 13}}, {{1300}, {600, 39}},       {{599}, {600, 13}},
        {{600}, {600, 26}}, {{50, 0, 120}, {130, 39}}, {{}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasureText(c.widths, 13), c.size);
}

TEST(MessageBoxGeometry, BoxAroundItsText) {
    const FrameMetrics frame{4, 4, 19};
    // A short text: the narrow margins make the box narrower than its minimum.
    EXPECT_EQ(HorizontalMargin(120), 64);
    EXPECT_EQ(BoxSize({120, 13}, frame), (PixelSize{360, 13 + 36 + 90 + 8 + 19}));
    EXPECT_EQ(BoxSize({610, 39}, frame), (PixelSize{610 + 54 + 64 + 8, 39 + 36 + 64 + 8 + 19}));
    // The margin on each side falls from 64 to 32 when the text reaches 200, so one more pixel of
    // text makes a smaller box: 199 gives 389, while 200 gives 326, which is raised to the minimum
    // of 360.
    EXPECT_EQ(BoxSize({199, 38}, frame).width, 199 + 54 + 128 + 8);
    EXPECT_EQ(BoxSize({200, 38}, frame).width, 360);

    // Half the spare width, (352 - 120) / 2 = 116, plus 27 is the x of 143; half the spare height,
    // 147 / 2 = 73, less 18 is the y of 55.
    EXPECT_EQ(TextPlacement({352, 160}, {120, 13}), (PixelRect{143, 55, 120, 66}));
    // Odd differences divide toward zero.
    EXPECT_EQ(TextPlacement({353, 161}, {120, 14}), (PixelRect{143, 55, 120, 67}));
    // Slots run from right to left without gaps: slot 0 ends 10 pixels before the right edge, and
    // slot 2 starts two button widths of 70 further left.
    EXPECT_EQ(ButtonPlacement({352, 160}, 0), (PixelRect{272, 131, 70, 23}));
    EXPECT_EQ(ButtonPlacement({352, 160}, 2), (PixelRect{132, 131, 70, 23}));
}

// Without an owner the caption becomes a bold heading above the text; with one the text is passed
// on unchanged. Each style gains 0x52000, and the right-to-left charsets 177 and 178 also add
// 0x180000, which is MB_RIGHT with MB_RTLREADING.
TEST(MessageBoxRequest, WrapperArgumentsBecomeTheBox) {
    const struct {
        uintptr_t owner;
        const char* caption;
        int charset;
        uint32_t style;
        const char* text;
        const char* boxCaption;
        uint32_t boxStyle;
    } cases[] = {
        {0, "Error", 0, 16, "<<b>ERROR</b><P><P>Disk full<P>", "Error", 0x52010},
        {0, "Setup", 1, 36, "<<b>Setup</b><P><P>Disk full<P>", "Setup", 0x52024},
        // The caption test is a substring test.
        {0, "rror", 0, 0, "<<b>RROR</b><P><P>Disk full<P>", "rror", 0x52000},
        {0, "", 0, 0, "<<b></b><P><P>Disk full<P>", "", 0x52000},
        {1, "Error", 177, 16, "Disk full", "Error", 0x1D2010},
        {2, "Attention", 178, 48, "Disk full", "Attention", 0x101D2030},
        {0x10000, "Error", 186, 0, "Disk full", "Error", 0x52000},
    };
    for (const auto& c : cases) {
        const BoxRequest request =
            PrepareBoxRequest(c.owner, "Disk full", c.caption, c.charset, c.style);
        EXPECT_EQ(request.text, c.text) << c.owner << c.caption;
        EXPECT_EQ(request.caption, c.boxCaption) << c.owner << c.caption;
        EXPECT_EQ(request.style, c.boxStyle) << c.owner << c.caption;
    }
}

TEST(MessageBoxRequest, WrapperDefaults) {
    EXPECT_EQ(CaptionOrDefault("", kErrorCaption), "Error");
    EXPECT_EQ(CaptionOrDefault("", kAttentionCaption), "Attention");
    EXPECT_EQ(CaptionOrDefault("", kConfirmCaption), "Confirm");
    EXPECT_EQ(CaptionOrDefault("Fehler", kErrorCaption), "Fehler");
    EXPECT_EQ(ButtonsOrDefault(""), kDefaultButtonList);
    // A list that is not empty replaces the default whole; the two are not merged field by field.
    EXPECT_EQ(ButtonsOrDefault("|&Ja|"), "|&Ja|");
}
