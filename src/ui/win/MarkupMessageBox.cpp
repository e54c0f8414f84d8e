/*
 * Builds and runs the modal markup box around one MessageBoxState, which the window and the key
 * handling share. The order of the steps matters: the text control's size decides the box size,
 * and the box's final client area decides where the buttons go. A nested loop then runs until the
 * state is marked done, and the result is read from it.
 */
#include "ui/win/MarkupMessageBox.h"

#include <memory>

#include "support/TextSearch.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"
#include "ui/win/DialogFonts.h"
#include "ui/win/MessageBoxState.h"
#include "ui/win/UiLibraries.h"

namespace {

constexpr DWORD kBoxStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kBoxExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
// The developer's own prompt moves aside so that the window below stays visible.
constexpr std::string_view kDeveloperPrompt = "Do you want to store the new Entry in";
constexpr int kDeveloperShift = 150;

// A client rectangle starts at 0, 0, so its right and bottom are its width and height.
PixelSize ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// Uses the size the text control already has, so CreateTextControl must run first. Without a
// control the text counts as 0 by 0 and the box falls back to its minimum width of 360.
void PlaceBoxAndText(const MessageBoxState& box, const std::string& text) {
    PixelSize textSize;
    if (box.text) {
        RECT outer{};
        GetWindowRect(box.text, &outer);
        textSize = {outer.right - outer.left, outer.bottom - outer.top};
    }
    const FrameMetrics frame{GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME),
                             GetSystemMetrics(SM_CYCAPTION)};
    const PixelSize size = BoxSize(textSize, frame);
    POINT at = CenterInWorkArea(size.width, size.height);
    if (DeveloperMode() && PosFrom(kDeveloperPrompt, text, 1) > 0) {
        at.x += kDeveloperShift;
        at.y += kDeveloperShift;
    }
    SetWindowPos(box.box, nullptr, at.x, at.y, size.width, size.height,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    if (!box.text) return;
    // The client area is read only after the box has its final size; read earlier, it would
    // describe the tiny window made at creation.
    const PixelRect place = TextPlacement(ClientSize(box.box), textSize);
    SetWindowPos(box.text, nullptr, place.x, place.y, place.width, place.height,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Only the icon bits count: style 0x24 is masked to 0x20, the question icon. A style without a
// known icon value gets the program's own icon.
HICON IconOf(uint32_t style) {
    switch (style & kBoxIconMask) {
    case MB_ICONHAND:
        return LoadIconA(nullptr, MAKEINTRESOURCEA(32513));
    case MB_ICONQUESTION:
        return LoadIconA(nullptr, MAKEINTRESOURCEA(32514));
    case MB_ICONEXCLAMATION:
        return LoadIconA(nullptr, MAKEINTRESOURCEA(32515));
    case MB_ICONASTERISK:
        return LoadIconA(nullptr, MAKEINTRESOURCEA(32516));
    default:
        return LoadIconA(GetModuleHandleA(nullptr), kMainIconName);
    }
}

// Works from the last slot to the first because places are counted from the right edge: for Yes
// and No, No takes place 0 and Yes place 1, so they read in slot order from left to right. The box
// must already have its final size.
void CreateButtons(MessageBoxState& box, uint32_t style, const std::string& buttonList) {
    box.buttons = ButtonSet(style, buttonList);
    const PixelSize client = ClientSize(box.box);
    int fromRight = 0;
    for (int slot = kBoxSlotCount - 1; slot >= 0; --slot) {
        const BoxButton& button = box.buttons[slot];
        // An absent slot does not advance fromRight, so the buttons that exist stay against the
        // right edge.
        if (!button.present) continue;
        const PixelRect place = ButtonPlacement(client, fromRight++);
        HWND window =
            CreateWindowExA(0, "BUTTON", button.caption.c_str(),
                            WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, place.x, place.y, place.width,
                            place.height, box.box, nullptr, GetModuleHandleA(nullptr), nullptr);
        // The slot's window entry is left unset; the code below tests for null before it uses an
        // entry.
        if (!window) continue;
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
        SetWindowLongPtrA(window, GWLP_USERDATA, button.result);
        box.buttonWindows[slot] = window;
    }
    // DefaultButtonSlot gives slot 0 even for an empty set, so the index stays in range and the
    // handle may simply be null.
    HWND focused = box.buttonWindows[DefaultButtonSlot(style, box.buttons)];
    if (focused) {
        SetForegroundWindow(box.box);
        SetFocus(focused);
    }
    // Each button is restyled so that only the focused one is drawn as the default.
    for (HWND window : box.buttonWindows)
        if (window)
            SendMessageA(window, BM_SETSTYLE, window == focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                         TRUE);
}

// Every message of the thread passes here, so the windows behind the box keep
// painting and their timers keep running.
void RunBoxLoop(MessageBoxState& box) {
    MSG message;
    while (!box.done) {
        // A quit posted to a window is dispatched to it like any other message, as the
        // other nested loops of the program do. The thread's own quit (the program
        // ends, its window is gone) ends the box too, whoever owns it, and is posted
        // again for the loops around it; so does a failing queue.
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1 || (got == 0 && !message.hwnd)) {
            // Sent, not posted, because this loop reads no more messages. The box is thus closed
            // before the quit is posted again.
            SendMessageA(box.box, WM_CLOSE, 0, 0);
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // A key used up here is neither translated nor dispatched, so it produces no WM_CHAR and
        // never reaches the focused control.
        if (HandleMessageBoxKey(box, message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

int MarkupMessageBox(HWND owner, const std::string& text, const std::string& caption, int timeoutMs,
                     uint32_t style, const std::string& buttonList) {
    EnsureRichEditLoaded();
    // On the heap: the state is large (the button captions), and the other locals then
    // stay within the short forms of stack addresses.
    const std::unique_ptr<MessageBoxState> state(new MessageBoxState);
    MessageBoxState& box = *state;
    // Read before the box is created, since the new window becomes the active one. Disabling the
    // previous window is what makes the box modal to it.
    box.previousWindow = GetActiveWindow();
    if (box.previousWindow) EnableWindow(box.previousWindow, FALSE);
    box.timeoutMs = timeoutMs;
    FontHandle font(CreateMessageBoxFont());
    // The state only borrows the handle; the local FontHandle owns the font and lasts until this
    // function returns.
    box.font = font.Get();

    ModuleHandle richEdit(LoadRichEdit());
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = MessageBoxWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMessageBoxClass;
    WindowClassRegistration registration(windowClass);

    // Created small and beyond the screen's top left corner: the window is visible from the start,
    // but its real size is unknown until the text has been measured. The last argument hands the
    // state to the window procedure.
    box.box = CreateWindowExA(kBoxExtendedStyle, kMessageBoxClass, caption.c_str(), kBoxStyle, -100,
                              -100, 10, 10, owner, nullptr, windowClass.hInstance, &box);
    if (!box.box) {
        // The window disabled above has to be enabled again, or it would take no more input after
        // this failure.
        if (box.previousWindow) EnableWindow(box.previousWindow, TRUE);
        return kBoxNoButton;
    }
    if (style & kBoxCloseDisabled) {
        EnableMenuItem(GetSystemMenu(box.box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        // The flag has done its work and is removed before the style goes on to the steps below.
        style &= ~kBoxCloseDisabled;
    }
    CreateTextControl(box, text, style);
    // Has to come between the text and the buttons: it measures the first and fixes the client
    // area that the second are placed in.
    PlaceBoxAndText(box, text);
    box.icon = IconOf(style);
    CreateButtons(box, style, buttonList);
    RunBoxLoop(box);
    return box.result;
}
