/*
 * Turns the low bits of a style into an array of three button slots, through a table of caption
 * fields and results, and answers questions about that array. ButtonSet builds the slots, and the
 * other functions only read them, giving a count or a slot index. Each table row fills its slots
 * from the first without gaps, and ButtonCount relies on that.
 */
#include "ui/MessageBoxButtons.h"

#include "support/Lists.h"
#include "support/TextSearch.h"

namespace {

// Fields of the standard button list.
enum ButtonField {
    kOkField,
    kCancelField,
    kYesField,
    kNoField,
    kAbortField,
    kRetryField,
    kIgnoreField
};

struct SlotPlan {
    int field;
    int result;
};
constexpr SlotPlan kNone{-1, kBoxNoButton};

// The row index is the style's button-set value: 4 gives Yes and No with results 6 and 7, and an
// absent third slot.
constexpr std::array<std::array<SlotPlan, kBoxSlotCount>, 6> kButtonSets = {{
    {{{kOkField, kBoxOk}, kNone, kNone}},
    {{{kOkField, kBoxOk}, {kCancelField, kBoxCancel}, kNone}},
    {{{kAbortField, kBoxAbort}, {kRetryField, kBoxRetry}, {kIgnoreField, kBoxIgnore}}},
    {{{kYesField, kBoxYes}, {kNoField, kBoxNo}, {kCancelField, kBoxCancel}}},
    {{{kYesField, kBoxYes}, {kNoField, kBoxNo}, kNone}},
    {{{kRetryField, kBoxRetry}, {kCancelField, kBoxCancel}, kNone}},
}};

} // namespace

BoxButtons ButtonSet(uint32_t style, std::string_view buttonList) {
    BoxButtons buttons;
    const uint32_t set = style & kBoxButtonSetMask;
    // Values 6 to 15 have no row, so all three slots stay absent.
    if (set >= kButtonSets.size()) return buttons;
    for (int slot = 0; slot < kBoxSlotCount; ++slot) {
        const SlotPlan plan = kButtonSets[set][slot];
        if (plan.field < 0) continue;
        buttons[slot] = BoxButton{true, ListItem(buttonList, plan.field), plan.result};
    }
    return buttons;
}

int ButtonCount(const BoxButtons& buttons) {
    // An empty set also counts as 1, so the modulo in DefaultButtonSlot never divides by zero.
    if (!buttons[1].present && !buttons[2].present) return 1;
    return buttons[2].present ? 3 : 2;
}

int DefaultButtonSlot(uint32_t style, const BoxButtons& buttons) {
    // With two buttons, 0x200 gives 2 % 2 = 0, the first slot.
    return static_cast<int>((style & kBoxDefaultButtonMask) >> 8) % ButtonCount(buttons);
}

int NeighbourSlot(const BoxButtons& buttons, int slot, int step) {
    // Starts one place before the wanted slot: forward from 2 gives (2 + 1 + 3) % 3 = 0, backward
    // from 0 gives 2.
    if (slot < 0) slot = step > 0 ? kBoxSlotCount - 1 : 0;
    // The third try comes back to the starting slot, so a lone button is its own neighbour.
    for (int tried = 0; tried < kBoxSlotCount; ++tried) {
        slot = (slot + step + kBoxSlotCount) % kBoxSlotCount;
        if (buttons[slot].present) return slot;
    }
    return -1;
}

int LetterKeySlot(const BoxButtons& buttons, char upperLetter) {
    int chosen = -1;
    for (int slot = 0; slot < kBoxSlotCount; ++slot) {
        const std::string& caption = buttons[slot].caption;
        if (!buttons[slot].present || caption.empty()) continue;
        const size_t amp = caption.find('&');
        const size_t at = amp == std::string::npos ? 0 : amp + 1;
        // A caption that ends in its first "&" has no letter after it and matches nothing.
        if (at < caption.size() && UpperAscii(caption[at]) == upperLetter) chosen = slot;
    }
    return chosen;
}

int CharacterSlot(const BoxButtons& buttons, char character, char upperCharacter) {
    for (int slot = 0; slot < kBoxSlotCount; ++slot) {
        const std::string& caption = buttons[slot].caption;
        if (buttons[slot].present && caption.size() >= 2 &&
            (caption[1] == character || caption[1] == upperCharacter))
            return slot;
    }
    return -1;
}
