// The message box's keys, offered every message of its loop before dispatch: arrows
// and Tab move the focus over the buttons, Enter and the buttons' letters choose.
#include <windows.h>

#include "ui/win/MessageBoxState.h"

namespace {

char UpperCharacter(char c) {
    // With a zero high word, CharUpper converts the one character in the low word.
    const auto code = static_cast<UINT_PTR>(static_cast<unsigned char>(c));
    return static_cast<char>(reinterpret_cast<UINT_PTR>(CharUpperA(reinterpret_cast<LPSTR>(code))));
}

void FocusSlot(const MessageBoxState& box, int slot) {
    if (slot >= 0 && box.buttonWindows[slot]) SetFocus(box.buttonWindows[slot]);
}

bool Choose(MessageBoxState& box, int slot) {
    if (slot < 0) return false;
    ChooseButton(box, slot);
    return true;
}

} // namespace

bool HandleMessageBoxKey(MessageBoxState& box, const MSG& message) {
    if (message.message == WM_CHAR) {
        const char typed = static_cast<char>(message.wParam);
        return Choose(box, CharacterSlot(box.buttons, typed, UpperCharacter(typed)));
    }
    if (message.message != WM_KEYDOWN) return false;
    const int focused = SlotOfButton(box, GetFocus());
    switch (message.wParam) {
    case VK_LEFT:
    case VK_UP:
        FocusSlot(box, NeighbourSlot(box.buttons, focused, -1));
        return true;
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
        FocusSlot(box, NeighbourSlot(box.buttons, focused, +1));
        return true;
    case VK_RETURN:
        return Choose(box, focused);
    default:
        if (message.wParam >= 'A' && message.wParam <= 'Z')
            return Choose(box, LetterKeySlot(box.buttons, static_cast<char>(message.wParam)));
        return false;
    }
}
