/*
 * Runs the modal message box on the test's thread while a second thread, usually a DialogDriver,
 * reads its controls, posts keys and clicks. The call's return value tells which button ended the
 * box, and the thread has to be joined before anything it wrote is read. Key tests post a key that
 * has to move the focus after the key under test, because the queue keeps its order and the move
 * proves that the earlier key was handled. The size tests repeat the box's layout arithmetic with
 * a font measured on the screen.
 */
#include <gtest/gtest.h>

#include <richedit.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "DialogDriver.h"
#include "support/Lists.h"
#include "support/win/MessagePump.h"
#include "support/win/SystemInfo.h"
#include "ui/MessageBoxButtons.h"
#include "ui/win/MarkupMessageBox.h"
#include "ui/win/MessageBoxes.h"

using namespace dialogtest;

namespace {

constexpr const char* kBoxClass = "ZMsgBox";
const std::string kButtons(kDefaultButtonList);

HWND TextControl(HWND box) {
    const std::vector<HWND> controls = Children(box, "RichEdit");
    return controls.empty() ? nullptr : controls.front();
}

// The box's buttons from left to right (first, second, third slot).
std::vector<HWND> Buttons(HWND box) {
    // The children come in creation order, which need not be their order on screen. Sorting by
    // left edge lets an index stand for a slot in every test below.
    std::vector<HWND> buttons = Children(box, "Button");
    std::sort(buttons.begin(), buttons.end(),
              [](HWND a, HWND b) { return PlaceOf(a).left < PlaceOf(b).left; });
    return buttons;
}

std::vector<std::string> Captions(HWND box) {
    std::vector<std::string> captions;
    for (HWND button : Buttons(box))
        captions.push_back(Text(button));
    return captions;
}

// Selects the range and asks for the format of the selection, so the control's selection is
// changed afterwards. The control sets CFM_BOLD in the mask only when the whole range agrees, so a
// partly bold range gives false.
bool IsBold(HWND control, LONG first, LONG last) {
    CHARRANGE range{first, last};
    SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA format{};
    format.cbSize = sizeof(format);
    SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
}

// Not the opposite of IsBold: a range with both bold and plain characters fails both checks,
// because the mask then lacks CFM_BOLD.
bool IsPlain(HWND control, LONG first, LONG last) {
    CHARRANGE range{first, last};
    SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA format{};
    format.cbSize = sizeof(format);
    SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return (format.dwMask & CFM_BOLD) && !(format.dwEffects & CFE_BOLD);
}

// Shows a box and, on the driver's side, clicks the button in `slot`.
int ClickSlot(uint32_t style, int slot, const std::string& buttons = kButtons) {
    DialogDriver driver(kBoxClass, [slot](HWND box) {
        const std::vector<HWND> found = Buttons(box);
        // A slot the box does not have is not clicked. The driver then closes the box after its
        // deadline, and Finish reports that as a failure.
        if (slot < static_cast<int>(found.size())) Click(found[slot]);
    });
    const int result = MarkupMessageBox(nullptr, "Question", "Caption", 0, style, buttons);
    EXPECT_TRUE(driver.Finish());
    return result;
}

// Keys are handled in order: once a later key has visibly been handled, the earlier
// ones have been too. (Runs on the driver's thread, so it reports instead of asserting.)
bool WaitForFocusOn(HWND box, HWND button) {
    // Returns false after the default deadline instead of failing the test; callers decide what a
    // missing focus means.
    return WaitUntil([&] { return FocusOf(box) == button; });
}

// Keeps the four bits that hold the button's type, so that styles such as visibility or tab stop
// do not disturb the comparison.
int ButtonStyle(HWND button) {
    return static_cast<int>(GetWindowLongA(button, GWL_STYLE) & 0x0F);
}

} // namespace

TEST(MarkupMessageBox, AbortRetryIgnoreGiveThreeFourFive) {
    // Style 2 shows three buttons whose results follow the Windows values for Abort, Retry and
    // Ignore: slot 0 gives 3, slot 1 gives 4, slot 2 gives 5.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(ClickSlot(2, slot), 3 + slot);
}

TEST(MarkupMessageBox, ButtonsSitRightToLeftAtTheBottom) {
    std::vector<std::string> captions;
    std::vector<RECT> places;
    RECT client{};
    DialogDriver driver(kBoxClass, [&](HWND box) {
        captions = Captions(box);
        for (HWND button : Buttons(box))
            places.push_back(PlaceOf(button));
        client = ClientRectOf(box);
        Click(Buttons(box).front());
    });
    MarkupMessageBox(nullptr, "Question", "Caption", 0, 2, kButtons);
    ASSERT_TRUE(driver.Finish());
    EXPECT_EQ(captions, (std::vector<std::string>{"&Abort", "&Retry", "&Ignore"}));
    ASSERT_EQ(places.size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        // The last button starts 80 pixels from the right edge and is 70 wide, which leaves 10
        // free. Each slot further left is 70 more away, so the buttons touch: slot 0 starts at 80
        // + 140 = 220 from the edge.
        EXPECT_EQ(places[slot].left, client.right - 80 - 70 * (2 - slot));
        // With a height of 23 the button ends 6 pixels above the client's bottom edge.
        EXPECT_EQ(places[slot].top, client.bottom - 29);
        EXPECT_EQ(places[slot].right - places[slot].left, 70);
        EXPECT_EQ(places[slot].bottom - places[slot].top, 23);
    }
}

TEST(MarkupMessageBox, TimeOutPressesTheFirstButton) {
    // On a busy machine the box itself can take seconds to come up, so the upper
    // bound counts from its window; it tells the 5 s time-out from none at all.
    DWORD shownAt = 0;
    // This thread just notes when the box came up. Nothing presses a button, so the result below
    // has to come from the time-out.
    std::thread watch([&] {
        if (WaitForWindow(kBoxClass, kShowDeadlineMs)) shownAt = GetTickCount();
    });
    const DWORD start = GetTickCount();
    const int result = MarkupMessageBox(nullptr, "Continue?", "Confirm", 5000, 36, kButtons);
    const DWORD end = GetTickCount();
    // Joined before shownAt is read, since the other thread writes it.
    watch.join();
    EXPECT_EQ(result, kBoxYes);
    // The 100 ms of slack allow for the coarse steps in which the tick count advances. The
    // unsigned subtraction stays right even when the count wraps round between the two readings.
    EXPECT_GE(end - start, 4900u);
    // Zero still means that no window was seen, and the difference below would have no meaning
    // then.
    ASSERT_NE(shownAt, 0u) << "the box never showed";
    EXPECT_LT(end - shownAt, 15000u);
    EXPECT_TRUE(ConfirmYesNo(BoxOwner(kOwnerActive), "Continue?", "", "", 0, 200))
        << "the time-out of a Yes/No question answers Yes";
}

TEST(MarkupMessageBox, LetterKeysChooseTheirButton) {
    // The letter is posted without Alt while the first button has the focus, so it has to choose a
    // button other than the focused one.
    DialogDriver driver(kBoxClass, [&](HWND box) { PressKeyOnFocus(box, 'N'); });
    EXPECT_EQ(MarkupMessageBox(nullptr, "Continue?", "Confirm", 0, 36, kButtons), kBoxNo);
    EXPECT_TRUE(driver.Finish());

    // The first driver has been joined by now. Two live drivers would both look for a window of
    // the same class and could take each other's box.
    DialogDriver cancel(kBoxClass, [&](HWND box) { PressKeyOnFocus(box, 'C'); });
    EXPECT_EQ(MarkupMessageBox(nullptr, "Continue?", "Confirm", 0, 3, kButtons), kBoxCancel);
    EXPECT_TRUE(cancel.Finish());
}

TEST(MarkupMessageBox, EscapeDoesNothing) {
    bool openAfterEscape = false;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        const std::vector<HWND> buttons = Buttons(box);
        PressKeyOnFocus(box, VK_ESCAPE);
        // Tab serves as the marker: it is queued behind Escape, so once the focus reaches the
        // second button, Escape has been handled and the box is still there.
        PressKeyOnFocus(box, VK_TAB);
        openAfterEscape = WaitForFocusOn(box, buttons[1]) && IsWindowVisible(box);
        Click(buttons[1]);
    });
    EXPECT_EQ(MarkupMessageBox(nullptr, "Continue?", "Confirm", 0, 36, kButtons), kBoxNo);
    EXPECT_TRUE(driver.Finish());
    EXPECT_TRUE(openAfterEscape);
}

TEST(MarkupMessageBox, TabAndArrowsMoveTheFocusCyclicallyAndEnterChooses) {
    std::vector<int> focusedSlots;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        const std::vector<HWND> buttons = Buttons(box);
        // Gives -1 for a window that is none of the buttons, or for no focus at all, so a lost
        // focus shows up in the recorded list.
        auto slotOf = [&](HWND window) {
            for (size_t i = 0; i < buttons.size(); ++i)
                if (buttons[i] == window) return static_cast<int>(i);
            return -1;
        };
        focusedSlots.push_back(slotOf(FocusOf(box)));
        // Tab, Right and Down step forward, Left and Up step back, and both directions wrap: Tab
        // from slot 2 goes to 0, and Left from 0 goes to 2.
        const struct {
            WPARAM key;
            int slot;
        } steps[] = {{VK_TAB, 1}, {VK_TAB, 2},   {VK_TAB, 0},  {VK_LEFT, 2},
                     {VK_UP, 1},  {VK_RIGHT, 2}, {VK_DOWN, 0}, {VK_DOWN, 1}};
        for (const auto& step : steps) {
            PressKeyOnFocus(box, step.key);
            // The next key is posted to whichever window has the focus at that moment, so each
            // move has to finish first. On a failed step the loop stops, and the shorter list
            // shows how far it came.
            if (!WaitForFocusOn(box, buttons[step.slot])) break;
            focusedSlots.push_back(slotOf(FocusOf(box)));
        }
        // Sent even after a failed step, to let Enter end the box. After the full run the focus is
        // on slot 1, which is Retry.
        PressKeyOnFocus(box, VK_RETURN);
    });
    EXPECT_EQ(MarkupMessageBox(nullptr, "Which?", "Caption", 0, 2, kButtons), kBoxRetry);
    EXPECT_TRUE(driver.Finish());
    EXPECT_EQ(focusedSlots, (std::vector<int>{0, 1, 2, 0, 2, 1, 2, 0, 1}));
}

TEST(MarkupMessageBox, DefaultButtonHasTheFocusAndTheDefaultLook) {
    std::vector<int> styles;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        const std::vector<HWND> buttons = Buttons(box);
        // Leaving without a key keeps the box open until the driver's deadline closes it, so
        // Finish fails the test.
        if (!WaitForFocusOn(box, buttons[1])) return;
        for (HWND button : buttons)
            styles.push_back(ButtonStyle(button));
        PressKeyOnFocus(box, VK_RETURN);
    });
    // 0x103 is the three-button style 3 with 0x100 added, which moves the default from the first
    // button to the second.
    EXPECT_EQ(MarkupMessageBox(nullptr, "Continue?", "Confirm", 0, 0x103, kButtons), kBoxNo);
    EXPECT_TRUE(driver.Finish());
    EXPECT_EQ(styles, (std::vector<int>{BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_PUSHBUTTON}));
}

TEST(MarkupMessageBox, CloseAndAltF4GiveZero) {
    // Posts the command that the close button in the title bar and the system menu give.
    DialogDriver close(kBoxClass, [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(MarkupMessageBox(nullptr, "Continue?", "Confirm", 0, 36, kButtons), kBoxNoButton);
    EXPECT_TRUE(close.Finish());

    // With Alt the key goes out as WM_SYSKEYDOWN, the form in which the keyboard delivers Alt+F4.
    DialogDriver altF4(kBoxClass, [](HWND box) { PressKeyOnFocus(box, VK_F4, true); });
    EXPECT_EQ(MarkupMessageBox(nullptr, "Continue?", "Confirm", 0, 36, kButtons), kBoxNoButton);
    EXPECT_TRUE(altF4.Finish());
}

TEST(MarkupMessageBox, DisabledCloseIsGreyedAndRefusesAltF4) {
    UINT menuState = 0;
    bool openAfterClose = false;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        // Passing FALSE returns the menu the window is using; TRUE would reset it to the standard
        // menu and lose the greyed entry.
        menuState = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
        const std::vector<HWND> buttons = Buttons(box);
        PressKeyOnFocus(box, VK_F4, true);
        PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Queued behind both attempts to close, so a focus on the second button shows that each
        // was handled and refused.
        PressKeyOnFocus(box, VK_TAB);
        openAfterClose = WaitForFocusOn(box, buttons[1]) && IsWindowVisible(box);
        Click(buttons[0]);
    });
    // Owner code 2 is how the program asks for it.
    EXPECT_TRUE(ConfirmYesNo(BoxOwner(kOwnerActiveNoClose), "Continue?", "", "", 0, 0));
    EXPECT_TRUE(driver.Finish());
    EXPECT_TRUE(menuState & MF_GRAYED);
    EXPECT_TRUE(openAfterClose);
}

TEST(MarkupMessageBox, ListOfTwoFieldsGivesEmptyYesNoCaptions) {
    std::vector<std::string> captions;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        captions = Captions(box);
        Click(Buttons(box)[1]);
    });
    // The list has two captions and none of them belongs to Yes or No. Both buttons are still
    // made, with empty captions, and the second still gives kBoxNo.
    EXPECT_EQ(MarkupMessageBox(nullptr, "Question", "Caption", 0, 4, "|&OK|&Cancel|"), kBoxNo);
    EXPECT_TRUE(driver.Finish());
    EXPECT_EQ(captions, (std::vector<std::string>{"", ""}));
}

TEST(MarkupMessageBox, TextControlCarriesTheMarkup) {
    const struct {
        const char* markup;
        const char* shown;
        // Positions count both characters of a line break. In "Word\r\nSecond" the second word
        // therefore covers 6 to 12, and in the last case "Three" starts at 3 + 4 = 7.
        std::vector<CHARRANGE> bold;
        std::vector<CHARRANGE> plain;
        int lines;
    } cases[] = {
        {"<b>Word</b><P>Second", "Word\r\nSecond", {{0, 4}}, {{6, 12}}, 2},
        {"Joined</B>Text", "JoinedText", {}, {{0, 10}}, 1},
        {"One<P><P><B>Three</B> plain", "One\r\n\r\nThree plain", {{7, 12}}, {{0, 3}, {12, 18}}, 3},
    };
    for (const auto& c : cases) {
        std::string shown;
        std::vector<bool> bold, plain;
        LRESULT lines = 0;
        LRESULT secondLineStart = -1;
        DialogDriver driver(kBoxClass, [&](HWND box) {
            HWND text = TextControl(box);
            // The results then stay empty, and the driver's deadline closes the box.
            if (!text) return;
            shown = Text(text);
            for (const CHARRANGE& range : c.bold)
                bold.push_back(IsBold(text, range.cpMin, range.cpMax));
            for (const CHARRANGE& range : c.plain)
                plain.push_back(IsPlain(text, range.cpMin, range.cpMax));
            lines = SendMessageA(text, EM_GETLINECOUNT, 0, 0);
            secondLineStart = SendMessageA(text, EM_LINEINDEX, 1, 0);
            Click(Buttons(box).front());
        });
        MarkupMessageBox(nullptr, c.markup, "Caption", 0, 0, kButtons);
        ASSERT_TRUE(driver.Finish());
        EXPECT_EQ(shown, c.shown);
        // Comparing whole vectors also checks their length, so a range that was never examined
        // fails like one that was not bold.
        EXPECT_EQ(bold, std::vector<bool>(c.bold.size(), true)) << c.markup;
        EXPECT_EQ(plain, std::vector<bool>(c.plain.size(), true)) << c.markup;
        EXPECT_EQ(lines, c.lines) << c.markup;
        if (c.lines > 1) {
            // The second line starts right after the first line feed: at 6 for "Word\r\nSecond",
            // and at 5, on the empty line, for the case with two breaks.
            EXPECT_EQ(secondLineStart, static_cast<LRESULT>(std::string(c.shown).find('\n') + 1));
        }
    }
}

TEST(MarkupMessageBox, HebrewCharsetThroughAWrapperGivesRightToLeftText) {
    // The charset 0 is the counter-case: the same three checks have to come out false for it, so a
    // box that turned every text round would fail.
    for (int charset : {177, 178, 0}) {
        LONG style = 0, extended = 0;
        WORD alignment = 0;
        DialogDriver driver(kBoxClass, [&](HWND box) {
            HWND text = TextControl(box);
            style = GetWindowLongA(text, GWL_STYLE);
            extended = GetWindowLongA(text, GWL_EXSTYLE);
            PARAFORMAT format{};
            format.cbSize = sizeof(format);
            SendMessageA(text, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
            // The paragraph's alignment is kept inside the control and is asked for by message;
            // the two window styles alone would not show it.
            alignment = format.wAlignment;
            Click(Buttons(box).front());
        });
        AttentionBox(BoxOwner(kOwnerActive), "Text", "", "", charset, 0);
        ASSERT_TRUE(driver.Finish());
        const bool rightToLeft = charset != 0;
        EXPECT_EQ((style & ES_RIGHT) != 0, rightToLeft) << charset;
        EXPECT_EQ((extended & WS_EX_RTLREADING) != 0, rightToLeft) << charset;
        EXPECT_EQ(alignment == PFA_RIGHT, rightToLeft) << charset;
    }
}

TEST(MarkupMessageBox, ErrorBoxWithoutOwnerHeadsItsTextWithTheCaption) {
    std::string caption, shown;
    bool headingBold = false;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        caption = Text(box);
        HWND text = TextControl(box);
        shown = Text(text);
        // Covers the five letters of "ERROR", the caption in capitals that heads the text.
        headingBold = IsBold(text, 0, 5);
        Click(Buttons(box).front());
    });
    ErrorBox(BoxOwner(kOwnerNone), "Disk full", "", "", 0);
    ASSERT_TRUE(driver.Finish());
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(shown, "ERROR\r\n\r\nDisk full\r\n");
    EXPECT_TRUE(headingBold);
}

TEST(MarkupMessageBox, ConfirmWrappersAreTrueOnlyForTheirButton) {
    // Each wrapper is tried with its accepting and its refusing button. No and Cancel also give
    // results other than zero, so a wrapper that tested just for a pressed button would fail.
    const struct {
        bool yesNo;
        int slot;
        bool expected;
    } cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, true}, {false, 1, false}};
    for (const auto& c : cases) {
        DialogDriver driver(kBoxClass, [&](HWND box) { Click(Buttons(box)[c.slot]); });
        const bool result = c.yesNo ? ConfirmYesNo(BoxOwner(kOwnerActive), "Q", "", "", 0, 0)
                                    : ConfirmOkCancel(BoxOwner(kOwnerActive), "Q", "", "", 0);
        EXPECT_TRUE(driver.Finish());
        EXPECT_EQ(result, c.expected) << c.yesNo << c.slot;
    }
}

namespace {

// The measures the box takes from its font: Tahoma, 8 points.
struct FontMeasure {
    int lineHeight = 0;
    // Width in pixels of the text on one line, unwrapped and in the plain font.
    int Width(const std::string& text) const {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // These members are initialised in the order they stand in: the font needs the screen's
    // resolution, and selecting it needs both dc and font. The constructor's body runs after them
    // and so measures the selected font.
    HDC dc = GetDC(nullptr);
    // A negative height asks for the height of the characters, as point sizes mean it; a positive
    // one would set the height of the whole cell.
    HFONT font = CreateFontA(-PointsToPixels(8), 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 32, "Tahoma");
    HGDIOBJ previous = SelectObject(dc, font);
    FontMeasure() {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    }
    ~FontMeasure() {
        // The old font goes back first, because GDI does not delete a font properly while it is
        // selected into a device context.
        SelectObject(dc, previous);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
    }
};

struct BoxShape {
    RECT window{};
    RECT client{};
    RECT text{};
};

// Opens a box with a single button and measures it before the click, as the window no longer
// exists once the call returns. The window is in screen coordinates, the text in client
// coordinates.
BoxShape ShapeOf(const std::string& markup) {
    BoxShape shape;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        GetWindowRect(box, &shape.window);
        shape.client = ClientRectOf(box);
        shape.text = PlaceOf(TextControl(box));
        Click(Buttons(box).front());
    });
    MarkupMessageBox(nullptr, markup, "Caption", 0, 0, kButtons);
    EXPECT_TRUE(driver.Finish());
    return shape;
}

int Width(const RECT& rect) {
    return rect.right - rect.left;
}
int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

} // namespace

TEST(MarkupMessageBox, ShortTextGivesTheNarrowestBox) {
    const FontMeasure font;
    const BoxShape shape = ShapeOf("Short");
    const int textWidth = font.Width("Short") + 10 + 10;
    const int frameHeight = 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION);
    // The short text alone would need far less, so this is the box's least width.
    EXPECT_EQ(Width(shape.window), 360);
    // With a line height of 13 the part inside the frame is 13 + 36 + 90 = 139 pixels.
    EXPECT_EQ(Height(shape.window), font.lineHeight + 36 + 2 * 45 + frameHeight);
    EXPECT_EQ(Width(shape.text), textWidth);
    // The text is centred in what remains to the right of the first 54 pixels. A client width of
    // 352 and a text width of 48 give (352 - 54 - 48) / 2 + 54 = 179.
    EXPECT_EQ(shape.text.left, (shape.client.right - 54 - textWidth) / 2 + 54);
    EXPECT_EQ(shape.text.bottom, shape.client.bottom - 39);
}

TEST(MarkupMessageBox, LongLineCountsAsWrappedLines) {
    const FontMeasure font;
    std::string line;
    while (font.Width(line) < 1300)
        line += "word ";
    // The line has to need exactly three rows of 610 pixels: 1300 is more than two rows hold
    // (1220), and 1800 is less than three (1830).
    ASSERT_LT(font.Width(line), 1800);
    const BoxShape shape = ShapeOf(line);
    const int frameWidth = 2 * GetSystemMetrics(SM_CXSIZEFRAME);
    const int frameHeight = 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(Width(shape.text), 610);
    // Without the frame this comes to 610 + 54 + 64 = 728 pixels.
    EXPECT_EQ(Width(shape.window), 610 + 54 + 2 * 32 + frameWidth);
    const int textHeight = 3 * font.lineHeight;
    // Text lower than 39 pixels gets the wider margin. Three lines of 12 make 36 and take 45,
    // while three of 13 make 39 and take 32.
    const int margin = textHeight < 39 ? 45 : 32;
    EXPECT_EQ(Height(shape.window), textHeight + 36 + 2 * margin + frameHeight);
}

TEST(MarkupMessageBox, BoldTextWidensTheControlUntilItFits) {
    const FontMeasure font;
    std::string words;
    // Wide enough for bold to add many pixels to the plain width, yet below the 610 pixels at
    // which the long line above was wrapped.
    while (font.Width(words) < 520)
        words += "Bold ";
    // The trailing blank would count in the measured width although nothing is drawn there.
    words.pop_back();
    LRESULT lines = 0;
    int width = 0;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        HWND text = TextControl(box);
        lines = SendMessageA(text, EM_GETLINECOUNT, 0, 0);
        width = Width(PlaceOf(text));
        Click(Buttons(box).front());
    });
    MarkupMessageBox(nullptr, "<b>" + words + "</b>", "Caption", 0, 0, kButtons);
    ASSERT_TRUE(driver.Finish());
    EXPECT_EQ(lines, 1) << "the bold line is not wrapped";
    EXPECT_GT(width, font.Width(words) + 10) << "wider than the plain font measured";
}

TEST(MarkupMessageBox, PreviousWindowIsDisabledWhileTheBoxIsOpen) {
    HWND previous = CreateWindowExA(0, "STATIC", "previous", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(previous, nullptr);
    SetForegroundWindow(previous);
    SetActiveWindow(previous);
    // Owner code 1 takes the active window, so without this the checks on the owner would say
    // nothing.
    ASSERT_EQ(GetActiveWindow(), previous);
    bool enabledDuringBox = true;
    HWND owner = nullptr;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        enabledDuringBox = IsWindowEnabled(previous);
        owner = GetWindow(box, GW_OWNER);
        Click(Buttons(box).front());
    });
    ShowMessageBox(BoxOwner(kOwnerActive), "Text", "Caption", kButtons, 0, 0, 0);
    EXPECT_TRUE(driver.Finish());
    EXPECT_FALSE(enabledDuringBox);
    EXPECT_EQ(owner, previous) << "owner code 1 gives the box to the active window";
    // The box has to undo the disabling when it ends, or the window below it would take no more
    // input.
    EXPECT_TRUE(IsWindowEnabled(previous));
    EXPECT_EQ(GetActiveWindow(), previous);
    DestroyWindow(previous);
}

namespace {
// At file scope because a timer callback gets no pointer of the caller's through which it could
// reach a local counter.
int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
    ++g_ticks;
}
} // namespace

TEST(MarkupMessageBox, OtherWindowsKeepTheirTimersAndAutoPlayIsRefused) {
    SetAutoPlayCancel(true);
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    // A reference to a global is a constant expression, so the lambda without captures below may
    // name it.
    int& ticks = g_ticks;
    // The timer belongs to the test's thread, which is busy inside the box. Its callback runs only
    // if the box's loop also dispatches messages for other windows.
    SetTimer(other, 7, 10, CountTick);
    LRESULT autoPlayAnswer = 0;
    DialogDriver driver(kBoxClass, [&](HWND box) {
        // Sent instead of posted, because the answer is the message's return value.
        autoPlayAnswer = SendMessageA(box, AutoPlayCancelMessage(), 0, 0);
        WaitUntil([] { return ticks >= 3; });
        Click(Buttons(box).front());
    });
    MarkupMessageBox(nullptr, "Text", "Caption", 0, 0, kButtons);
    EXPECT_TRUE(driver.Finish());
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(autoPlayAnswer, 1);
    KillTimer(other, 7);
    DestroyWindow(other);
}

namespace {
UINT g_quitsSeen = 0;
// Counts a quit only when a message loop hands it to this window, which a loop that ended on every
// WM_QUIT would not do.
LRESULT CALLBACK QuitRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUIT) ++g_quitsSeen;
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

TEST(MarkupMessageBox, TheThreadsQuitEndsTheBoxAndStaysQueuedAQuitForAWindowDoesNot) {
    // A quit posted to a window is that window's message: the box goes on.
    WNDCLASSA recorder{};
    recorder.lpfnWndProc = QuitRecorder;
    recorder.hInstance = GetModuleHandleA(nullptr);
    recorder.lpszClassName = "QuitRecorderTest";
    ASSERT_TRUE(RegisterClassA(&recorder));
    HWND other = CreateWindowExA(0, recorder.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, recorder.hInstance, nullptr);
    UINT& quitsSeen = g_quitsSeen;
    DialogDriver windowQuit(kBoxClass, [&](HWND box) {
        PostMessageA(other, WM_QUIT, 0, 0);
        // The click waits until the quit has been delivered, so the result shows that the box
        // outlived it.
        WaitUntil([&] { return quitsSeen == 1; });
        Click(Buttons(box).front());
    });
    // Ended by the click, not by the quit.
    EXPECT_NE(MarkupMessageBox(nullptr, "Text", "Caption", 0, 36, kButtons), kBoxNoButton);
    EXPECT_TRUE(windowQuit.Finish());
    EXPECT_EQ(quitsSeen, 1u);
    // A class cannot be unregistered while one of its windows exists, so the window goes first.
    DestroyWindow(other);
    UnregisterClassA(recorder.lpszClassName, recorder.hInstance);

    // The thread's quit (the program ends) closes even a box without an owner, and is
    // left in the queue for the loop around the box.
    const DWORD thread = GetCurrentThreadId();
    // The thread id is taken outside the lambda; asked for inside, it would name the driver's
    // thread, which has no box to end.
    DialogDriver threadQuit(kBoxClass, [&](HWND) { PostThreadMessageA(thread, WM_QUIT, 5, 0); });
    EXPECT_EQ(MarkupMessageBox(nullptr, "Text", "Caption", 0, 36, kButtons), kBoxNoButton);
    EXPECT_TRUE(threadQuit.Finish());
    MSG message;
    // Taking the quit out of the queue matters for what follows: left there, it would end the next
    // box this thread opens. The 5 in wParam shows that it is the quit posted above.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 5u);
}
