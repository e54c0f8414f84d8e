// The message box's buttons: which of the three slots a style fills, with which
// caption of the button list and which result, and which one a key chooses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The results, as the system's message box numbers them; 0 means closed without one.
enum BoxResult : int {
    kBoxNoButton = 0,
    kBoxOk = 1,
    kBoxCancel = 2,
    kBoxAbort = 3,
    kBoxRetry = 4,
    kBoxIgnore = 5,
    kBoxYes = 6,
    kBoxNo = 7,
};

// Style bits that the box reads.
inline constexpr uint32_t kBoxButtonSetMask = 0x0F;
inline constexpr uint32_t kBoxIconMask = 0xF0;
inline constexpr uint32_t kBoxDefaultButtonMask = 0xF00;
inline constexpr uint32_t kBoxRightAligned = 0x80000;
inline constexpr uint32_t kBoxRightToLeft = 0x100000;
inline constexpr uint32_t kBoxCloseDisabled = 0x10000000;

inline constexpr int kBoxSlotCount = 3;

struct BoxButton {
    bool present = false;
    std::string caption;
    int result = kBoxNoButton;
};
using BoxButtons = std::array<BoxButton, kBoxSlotCount>;

// The slots (first, second, third) that the low four bits of `style` fill. Captions
// are fields of `buttonList` in the order of the standard list
// "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"; a missing field is an empty caption.
BoxButtons ButtonSet(uint32_t style, std::string_view buttonList);

// How many buttons the default-button index counts: 1 when only the first slot is
// filled, 2 when the third is empty, else 3.
int ButtonCount(const BoxButtons& buttons);
// The slot of the default button: the style's default-button field modulo the count.
int DefaultButtonSlot(uint32_t style, const BoxButtons& buttons);
// The filled slot `step` (+1 or -1) places from `slot`, cyclically; -1 when none is
// filled. From no slot (-1), forward starts at the first slot and backward at the last.
int NeighbourSlot(const BoxButtons& buttons, int slot, int step);

// The slot that a key-down of the letter `upperLetter` (A to Z) chooses: the caption's
// character after its first "&" (its first character when it has none) equals the
// letter in either case. The last matching slot wins; -1 when none matches.
int LetterKeySlot(const BoxButtons& buttons, char upperLetter);
// The slot that a typed character chooses: the caption's second character equals
// `character` or `upperCharacter`. The first matching slot wins; -1 when none.
int CharacterSlot(const BoxButtons& buttons, char character, char upperCharacter);
