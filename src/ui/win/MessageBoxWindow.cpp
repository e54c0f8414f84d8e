// The message box's window procedure: painting, the buttons' clicks, the time-out,
// closing, and the text control's resize requests.
#include <richedit.h>
#include <windows.h>

#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "ui/win/MessageBoxState.h"

namespace {

constexpr COLORREF kIconStripColour = RGB(0, 78, 152);

// Null until WM_NCCREATE has stored the pointer. The window only borrows the state, so the state
// must outlive it.
MessageBoxState* StateOf(HWND window) {
    return reinterpret_cast<MessageBoxState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void FillBand(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    RECT band{left, top, right, bottom};
    FillRect(dc, &band, brush);
}

// Later fills lie over earlier ones: the whole client area first, then two one-pixel separators,
// the button area below them, and the icon strip, which stops at the dark separator. A client
// rectangle starts at 0,0, so its right and bottom are the width and height.
void Paint(const MessageBoxState& box, HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right;
    const int bottom = client.bottom;
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    FillBand(dc, 0, bottom - kDarkSeparatorRise, width, bottom - kDarkSeparatorRise + 1,
             GetSysColorBrush(COLOR_3DSHADOW));
    FillBand(dc, 0, bottom - kLightSeparatorRise, width, bottom - kLightSeparatorRise + 1,
             static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillBand(dc, 0, bottom - kLightSeparatorRise + 1, width, bottom,
             GetSysColorBrush(COLOR_BTNFACE));
    BrushHandle strip(CreateSolidBrush(kIconStripColour));
    FillBand(dc, 0, 0, kIconStripWidth, bottom - kDarkSeparatorRise, strip.Get());
    if (box.icon) DrawIcon(dc, kIconX, kIconY, box.icon);
    EndPaint(window, &paint);
}

// GetMenuState returns -1 for an item that the menu lacks, and that has the MF_GRAYED bit too, so
// a system menu without Close also counts as greyed.
bool CloseIsGreyed(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    return menu && (GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

// Runs while the box still exists. The previous window must be enabled before the box is
// destroyed, or Windows would pass the activation to some other window.
void Close(const MessageBoxState& box, HWND window) {
    if (box.previousWindow && IsWindow(box.previousWindow)) {
        EnableWindow(box.previousWindow, TRUE);
        SetActiveWindow(box.previousWindow);
        SetFocus(box.previousWindow);
    }
    if (box.timeoutMs > 0) KillTimer(window, kTimeoutTimer);
}

} // namespace

int SlotOfButton(const MessageBoxState& box, HWND window) {
    // Slots without a button hold null, so a null window (GetFocus may give one) would otherwise
    // match the first of them.
    if (!window) return -1;
    for (int slot = 0; slot < kBoxSlotCount; ++slot)
        if (box.buttonWindows[slot] == window) return slot;
    return -1;
}

// The slot must hold a button window, since the result code is read from that window's user data.
// WM_CLOSE is posted, so the current message is finished before the box goes. It does not pass
// through WM_SYSCOMMAND, so a greyed Close does not hold up a choice.
void ChooseButton(MessageBoxState& box, int slot) {
    box.result = static_cast<int>(GetWindowLongPtrA(box.buttonWindows[slot], GWLP_USERDATA));
    PostMessageA(box.box, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK MessageBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The creator passes the MessageBoxState as the creation parameter. The message then goes on
    // to DefWindowProc, whose result lets the creation continue. Messages that arrive earlier find
    // no state and get the default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    MessageBoxState* box = StateOf(window);
    if (!box) return DefWindowProcA(window, message, wParam, lParam);
    // Tells the shell not to start AutoPlay for a disc inserted while the box asks.
    if (message != 0 && message == AutoPlayCancelMessage()) return 1;

    switch (message) {
    case WM_CREATE:
        // The time-out counts from the window's creation.
        if (box->timeoutMs > 0)
            SetTimer(window, kTimeoutTimer, static_cast<UINT>(box->timeoutMs), nullptr);
        return 0;
    case WM_PAINT:
        Paint(*box, window);
        return 0;
    case WM_COMMAND: {
        const int slot = SlotOfButton(*box, reinterpret_cast<HWND>(lParam));
        if (slot >= 0 && HIWORD(wParam) == BN_CLICKED) {
            ChooseButton(*box, slot);
            return 0;
        }
        break;
    }
    case WM_TIMER:
        if (wParam == kTimeoutTimer) {
            // The time-out takes the code of slot 0 from the button list, wherever the focus is.
            box->result = box->buttons[0].result;
            PostMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == EN_REQUESTRESIZE) {
            // REQRESIZE begins with the NMHDR, so the same lParam serves for both. The size is
            // only noted here; WidenForBold reads it as soon as its EM_REQUESTRESIZE returns.
            const RECT& wanted = reinterpret_cast<const REQRESIZE*>(lParam)->rc;
            RequestedTextSize() = {wanted.right - wanted.left, wanted.bottom - wanted.top};
            return 0;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        // The plain edit control that stands in for a missing rich-edit control.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_SYSCOMMAND:
        // A greyed Close also refuses Alt+F4 and the title bar's button.
        if ((wParam & 0xFFF0) == SC_CLOSE && CloseIsGreyed(window)) return 0;
        break;
    case WM_CLOSE:
        // The default handling after the break destroys the window, which brings WM_DESTROY and
        // sets done. Without a choice or a time-out, the result keeps its initial kBoxNoButton.
        Close(*box, window);
        break;
    case WM_DESTROY:
        box->done = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
