/*
 * Shows a notice in its own window, or just opens its link when there is no body. RunDialog keeps
 * the state on its stack, hands its address to the window at creation, and runs a nested message
 * loop until WM_DESTROY sets the closed flag. The text and button places are computed from the
 * current client area, so creation and resizing share the same functions.
 */
#include "ui/win/InformDialog.h"

#include <richedit.h>

#include "support/TextSearch.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"
#include "ui/win/DialogFonts.h"
#include "ui/win/UiLibraries.h"

namespace {

constexpr const char* kInformClass = "ZRichEditBox";
constexpr DWORD kDialogStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kTextStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN | ES_READONLY | ES_MULTILINE;
constexpr int kTextLeft = 3;
constexpr int kTextFontHeight = 15;
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 25;
constexpr int kButtonRise = 33;
constexpr int kStripHeight = 43;
constexpr LONG_PTR kLinkButtonData = 1;

// State of one open notice, owned by RunDialog; the window holds only a raw pointer to it. A
// control's handle stays null until it is created, and the button's stays null when there is no
// link.
struct InformDialog {
    std::string link;
    HWND window = nullptr;
    HWND text = nullptr;
    HWND button = nullptr;
    bool closed = false;
};

// Gives null for messages that arrive before WM_NCCREATE has stored the pointer.
InformDialog* DialogOf(HWND window) {
    return reinterpret_cast<InformDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

RECT ClientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

// The strip at the bottom is reserved only for a link. A client of 340 by 320 with a link gives
// the text 3 to 340 across and 0 to 277 down.
RECT TextRect(const InformDialog& dialog) {
    RECT client = ClientOf(dialog.window);
    return {client.left + kTextLeft, client.top, client.right,
            client.bottom - (dialog.link.empty() ? 0 : kStripHeight)};
}

// In a client of 340 by 320 the button starts at (340 - 160) / 2 = 90 and runs from 287 to 312,
// inside the strip that begins at 277.
RECT ButtonRect(const InformDialog& dialog) {
    const RECT client = ClientOf(dialog.window);
    const LONG left = (client.right - client.left - kButtonWidth) / 2;
    const LONG top = client.bottom - kButtonRise;
    return {left, top, left + kButtonWidth, top + kButtonHeight};
}

void MoveTo(HWND control, const RECT& place) {
    // WM_SIZE can arrive while the window is still being created, before either control exists,
    // and a notice without a link never has a button.
    if (control)
        MoveWindow(control, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
}

void Layout(const InformDialog& dialog) {
    MoveTo(dialog.text, TextRect(dialog));
    MoveTo(dialog.button, ButtonRect(dialog));
}

void Paint(const InformDialog& dialog, HWND window) {
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    RECT client = ClientOf(window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (!dialog.link.empty()) {
        // A line one pixel high tops the strip: with a client bottom of 320 it covers row 277, and
        // the button-face fill starts at 278.
        RECT line{0, client.bottom - kStripHeight, client.right, client.bottom - kStripHeight + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_3DSHADOW));
        RECT strip{0, client.bottom - kStripHeight + 1, client.right, client.bottom};
        FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK InformDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The creation parameter is stored here so that later messages, including those sent before
    // CreateWindowExA returns, find the state. The message still goes on to DefWindowProcA, whose
    // nonzero result lets creation continue.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    InformDialog* dialog = DialogOf(window);
    if (!dialog) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        // Only the flag is set and no quit message is posted, because that would also end the
        // message loops around this one.
        dialog->closed = true;
        return 1;
    case WM_SIZE:
        Layout(*dialog);
        return 0;
    case WM_PAINT:
        Paint(*dialog, window);
        return 0;
    case WM_COMMAND:
        // Menu and accelerator commands carry a zero lParam, so without the null test they could
        // match a missing button.
        if (dialog->button && reinterpret_cast<HWND>(lParam) == dialog->button &&
            HIWORD(wParam) == BN_CLICKED) {
            // A link that no program opens is not reported: the notice has been shown.
            ShellOpen(dialog->link, "", SW_SHOWNORMAL);
            // Posted rather than sent, so the window is destroyed only after this handler has
            // returned. DefWindowProcA answers WM_CLOSE by destroying it.
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Blocks until the notice is closed. The owner is not disabled, so it can still take input while
// the nested loop dispatches the thread's messages.
void RunDialog(HWND owner, const std::string& title, const std::string& buttonCaption,
               const std::string& body, const std::string& link,
               const InformDialogOptions& options) {
    InformDialog dialog;
    dialog.link = link;
    // The rich-edit window class has to exist before the text control is created.
    EnsureRichEditLoaded();

    const bool defaultFace =
        options.fontName.empty() || SameTextTrimmed(options.fontName, kDefaultFontName);
    // WM_SETFONT does not copy the font, so both handles are locals of this function and last as
    // long as the controls that use them.
    FontHandle buttonFont(
        CreateSwissFont(-PointsToPixels(options.fontSize), options.charset, options.fontName));
    FontHandle textFont(CreateSwissFont(kTextFontHeight, options.charset,
                                        defaultFace ? "Verdana" : options.fontName));
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = InformDialogProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kInformClass;
    WindowClassRegistration registration(windowClass);

    // Centred on the whole screen, not the work area.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - options.width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - options.height) / 2;
    dialog.window = CreateWindowExA(WS_EX_DLGMODALFRAME, kInformClass, title.c_str(), kDialogStyle,
                                    x, y, options.width, options.height, owner, nullptr,
                                    windowClass.hInstance, &dialog);
    if (!dialog.window) return;

    const DWORD alignment = options.rightToLeft ? ES_RIGHT : 0;
    // The client area is known only now that the window exists, and dialog.window must be set
    // because TextRect measures it.
    const RECT textPlace = TextRect(dialog);
    dialog.text = CreateWindowExA(
        options.rightToLeft ? WS_EX_RTLREADING : 0, kRichEditClass, "", kTextStyle | alignment,
        textPlace.left, textPlace.top, textPlace.right - textPlace.left,
        textPlace.bottom - textPlace.top, dialog.window, nullptr, windowClass.hInstance, nullptr);
    // If the control could not be made, the notice still opens, without its text.
    if (dialog.text) {
        SendMessageA(dialog.text, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_WINDOW));
        SendMessageA(dialog.text, WM_SETFONT, reinterpret_cast<WPARAM>(textFont.Get()), FALSE);
        SetWindowTextA(dialog.text, body.c_str());
        SendMessageA(dialog.text, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    }
    if (!link.empty()) {
        const RECT place = ButtonRect(dialog);
        dialog.button = CreateWindowExA(0, "BUTTON", buttonCaption.c_str(),
                                        WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, place.left,
                                        place.top, kButtonWidth, kButtonHeight, dialog.window,
                                        nullptr, windowClass.hInstance, nullptr);
        if (dialog.button) {
            SendMessageA(dialog.button, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont.Get()),
                         FALSE);
            SetWindowLongPtrA(dialog.button, GWLP_USERDATA, kLinkButtonData);
            // With the focus on the button, the space bar opens the link without the mouse.
            SetFocus(dialog.button);
            SetActiveWindow(dialog.window);
            SendMessageA(dialog.button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
    }

    MSG message;
    // No window filter is given, so the thread's other windows keep getting their messages. The
    // flag is tested after each dispatch, which is when WM_DESTROY can have set it.
    while (!dialog.closed && GetMessageA(&message, nullptr, 0, 0) != -1) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The window must not outlive the state it points to.
    if (!dialog.closed) DestroyWindow(dialog.window);
}

} // namespace

bool ShowInformDialog(HWND owner, const std::string& title, const std::string& buttonCaption,
                      const std::string& body, const std::string& link,
                      const InformDialogOptions& options) {
    // A link of blanks only becomes empty here and counts as none, so it gets neither a strip nor
    // a button.
    const std::string trimmedLink = Trim(link);
    if (body.empty() && trimmedLink.empty()) return false;
    if (body.empty()) {
        ShellOpen(trimmedLink, "", SW_SHOWNORMAL);
        return true;
    }
    RunDialog(owner, title, buttonCaption, body, trimmedLink, options);
    return true;
}
