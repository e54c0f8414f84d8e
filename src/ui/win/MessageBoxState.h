// One open message box, shared by the pieces that run it: the call that shows it
// (MarkupMessageBox.cpp), its window procedure (MessageBoxWindow.cpp), its keyboard
// handling (MessageBoxKeyboard.cpp) and its text control (MessageBoxText.cpp).
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "ui/MessageBoxButtons.h"
#include "ui/MessageBoxGeometry.h"

inline constexpr const char* kMessageBoxClass = "ZMsgBox";
inline constexpr UINT_PTR kTimeoutTimer = 1;

struct MessageBoxState {
    HWND previousWindow = nullptr;
    HFONT font = nullptr;
    HWND box = nullptr;
    HWND text = nullptr;
    BoxButtons buttons;
    std::array<HWND, kBoxSlotCount> buttonWindows{};
    HICON icon = nullptr;
    int timeoutMs = 0;
    int result = kBoxNoButton;
    bool done = false;
};

LRESULT CALLBACK MessageBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Offers a message of the box's loop to the keyboard rules; true when it was used
// (it is then neither translated nor dispatched).
bool HandleMessageBoxKey(MessageBoxState& box, const MSG& message);

// Chooses the button in `slot`: its code becomes the result and the box closes.
void ChooseButton(MessageBoxState& box, int slot);
// The slot of `window` among the box's buttons, -1 for any other window.
int SlotOfButton(const MessageBoxState& box, HWND window);

// Makes the text control from the mark-up text, puts the text in, and sizes the
// control to it.
void CreateTextControl(MessageBoxState& box, const std::string& markupText, uint32_t style);

// The size that the text control last asked for (its resize request); kept from box
// to box.
PixelSize& RequestedTextSize();
