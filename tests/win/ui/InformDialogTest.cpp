/*
 * Runs the modal inform dialog on the test's thread while a DialogDriver on a second thread finds
 * the window, measures it and ends it. The driver has to be constructed before ShowInformDialog,
 * which blocks until the dialog is gone. Finish has to return before the variables the driver's
 * lambda wrote are read, because joining the thread is what orders those writes. Dialogs without a
 * link pass TextShown as the readiness check, since the default one waits for a focused button.
 * Whether a link was opened is told by a file that the opened program leaves behind.
 */
#include <gtest/gtest.h>

#include <richedit.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "support/win/SystemInfo.h"
#include "ui/win/InformDialog.h"

using namespace dialogtest;

namespace {

constexpr const char* kDialogClass = "ZRichEditBox";

// The test kit's startmark program, which writes its command line to the file named
// by STUB_START_MARK: a link that shows whether it was opened.
class StartMark {
  public:
    // The mark's path reaches the program through this process's environment, which a started
    // child inherits. A later StartMark overwrites the variable, so two that live at once would
    // share the newer path.
    StartMark() {
        const char* kit = std::getenv("STUB_TESTKIT_DIR");
        std::string host = std::string(kit ? kit : "") + "/startmark.exe";
        // Wine maps drive Z: to the Unix root by default, so a folder /kit becomes
        // Z:\kit\startmark.exe once the slashes are turned.
        program_ = "Z:" + host;
        for (char& c : program_)
            if (c == '/') c = '\\';
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        char name[MAX_PATH];
        GetTempFileNameA(folder, "mrk", 0, name);
        // GetTempFileNameA with 0 as its number creates the file to reserve the name. It has to go
        // again, or the link would count as opened from the start.
        DeleteFileA(name);
        markFile_ = name;
        SetEnvironmentVariableA("STUB_START_MARK", markFile_.c_str());
    }
    ~StartMark() { DeleteFileA(markFile_.c_str()); }
    const std::string& Program() const { return program_; }
    // Polls because the opened program is a process of its own and writes its mark some time after
    // the dialog has returned. The existence of the file is the signal; its content is not read.
    bool WaitOpened() const {
        return WaitUntil(
            [&] { return GetFileAttributesA(markFile_.c_str()) != INVALID_FILE_ATTRIBUTES; });
    }
    bool Opened() const { return GetFileAttributesA(markFile_.c_str()) != INVALID_FILE_ATTRIBUTES; }

  private:
    std::string program_;
    std::string markFile_;
};

HWND TextControl(HWND dialog) {
    const std::vector<HWND> controls = Children(dialog, "RichEdit");
    return controls.empty() ? nullptr : controls.front();
}

// Null when the dialog has no button, which is how the body-only test learns that no link button
// was made.
HWND LinkButton(HWND dialog) {
    const std::vector<HWND> buttons = Children(dialog, "Button");
    return buttons.empty() ? nullptr : buttons.front();
}

// A dialog without a link is ready once its text is in.
bool TextShown(HWND dialog) {
    HWND text = TextControl(dialog);
    return text && GetWindowTextLengthA(text) > 0;
}

// The rich-edit control does not answer WM_GETFONT: its default character format
// holds the font it was given.
CHARFORMATA TextFormatOf(HWND control) {
    CHARFORMATA format{};
    // A rich-edit control tells this structure from its larger successor by cbSize, so the size
    // has to be set before the message is sent.
    format.cbSize = sizeof(format);
    SendMessageA(control, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return format;
}

// A control that uses the system font answers WM_GETFONT with null. GetObjectA then fails and the
// zeroed font comes back, with an empty face name.
LOGFONTA FontOf(HWND control) {
    LOGFONTA font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    GetObjectA(handle, sizeof(font), &font);
    return font;
}

InformDialogOptions Options(const std::string& fontName = "Tahoma", int fontSize = 8) {
    InformDialogOptions options;
    options.width = 360;
    options.height = 300;
    options.fontName = fontName;
    options.fontSize = fontSize;
    return options;
}

} // namespace

TEST(InformDialog, BodyOnlyFillsTheWindowWithText) {
    RECT client{}, text{};
    std::string shown;
    // Starts as true so that the check below fails if the driver never reached the dialog.
    bool hasButton = true;
    DialogDriver driver(
        kDialogClass,
        [&](HWND dialog) {
            client = ClientRectOf(dialog);
            HWND control = TextControl(dialog);
            text = PlaceOf(control);
            shown = Text(control);
            hasButton = LinkButton(dialog) != nullptr;
            // Posted, not sent: the driver goes on at once and then waits for the window to
            // disappear.
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        },
        TextShown);
    EXPECT_TRUE(
        ShowInformDialog(nullptr, "Notice", "Open", "Version 2 <b>is</b> out", "", Options()));
    ASSERT_TRUE(driver.Finish());
    EXPECT_EQ(shown, "Version 2 <b>is</b> out") << "the body is shown without mark-up";
    EXPECT_FALSE(hasButton);
    // The text keeps 3 pixels free on the left and otherwise reaches every edge, as no room is
    // needed for a button.
    EXPECT_EQ(text.left, 3);
    EXPECT_EQ(text.top, 0);
    EXPECT_EQ(text.right, client.right);
    EXPECT_EQ(text.bottom, client.bottom);
}

TEST(InformDialog, LinkOnlyOpensItAtOnceWithoutAWindow) {
    // No driver is used here, since no window is expected. The link has blanks and a tab around
    // it, which would make the path wrong if they were passed on.
    const StartMark mark;
    EXPECT_TRUE(
        ShowInformDialog(nullptr, "Notice", "Open", "", "  " + mark.Program() + "\t ", Options()));
    EXPECT_EQ(OwnWindow(kDialogClass), nullptr);
    EXPECT_TRUE(mark.WaitOpened()) << "the link without its blanks was opened";
}

TEST(InformDialog, NeitherBodyNorLinkDoesNothing) {
    // A link of blanks alone counts as no link, so there is nothing to show or open and the call
    // reports false.
    EXPECT_FALSE(ShowInformDialog(nullptr, "Notice", "Open", "", "   ", Options()));
    EXPECT_EQ(OwnWindow(kDialogClass), nullptr);
}

TEST(InformDialog, LinkButtonStaysCentredAndOpensTheLink) {
    const StartMark mark;
    struct Layout {
        RECT client, text, button;
    };
    // Holds two measurements: the dialog as it was opened and the same dialog after a resize.
    std::vector<Layout> layouts;
    std::string caption;
    bool buttonFocused = false, defaultLook = false;
    DialogDriver driver(kDialogClass, [&](HWND dialog) {
        HWND button = LinkButton(dialog);
        HWND text = TextControl(dialog);
        caption = Text(button);
        buttonFocused = FocusOf(dialog) == button;
        // The low four bits of a button's style hold its type; the other bits are masked out
        // before the comparison.
        defaultLook = (GetWindowLongA(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
        layouts.push_back({ClientRectOf(dialog), PlaceOf(text), PlaceOf(button)});
        // For a window of another thread this call returns only after that thread has handled the
        // size change, so the second measurement sees the children in their new places.
        SetWindowPos(dialog, nullptr, 0, 0, 517, 401, SWP_NOMOVE | SWP_NOZORDER);
        layouts.push_back({ClientRectOf(dialog), PlaceOf(text), PlaceOf(button)});
        Click(button);
    });
    EXPECT_TRUE(ShowInformDialog(nullptr, "Notice", "Download", "A new version", mark.Program(),
                                 Options()));
    ASSERT_TRUE(driver.Finish()) << "the button closes the dialog";
    EXPECT_TRUE(mark.WaitOpened());
    EXPECT_EQ(caption, "Download");
    EXPECT_TRUE(buttonFocused);
    EXPECT_TRUE(defaultLook);
    ASSERT_EQ(layouts.size(), 2u);
    // Proves that the resize took effect; without it the loop could check the same layout twice.
    EXPECT_NE(layouts[0].client.right, layouts[1].client.right);
    for (const Layout& layout : layouts) {
        // Integer division rounds the left edge down: a client width of 511 gives (511 - 160) / 2
        // = 175.
        EXPECT_EQ(layout.button.left, (layout.client.right - 160) / 2);
        // With a height of 25 the button ends 8 pixels above the client's bottom edge (33 - 25).
        // The text ends 43 above that edge, which leaves 10 pixels between text and button.
        EXPECT_EQ(layout.button.top, layout.client.bottom - 33);
        EXPECT_EQ(layout.button.right - layout.button.left, 160);
        EXPECT_EQ(layout.button.bottom - layout.button.top, 25);
        EXPECT_EQ(layout.text.left, 3);
        EXPECT_EQ(layout.text.right, layout.client.right);
        EXPECT_EQ(layout.text.bottom, layout.client.bottom - 43);
    }
}

TEST(InformDialog, EnterAndEscapeDoNothing) {
    const StartMark mark;
    DialogDriver driver(kDialogClass, [&](HWND dialog) {
        PressKeyOnFocus(dialog, VK_ESCAPE);
        PressKeyOnFocus(dialog, VK_RETURN);
        // Space clicks the focused button; it is handled after the keys above, so
        // the link opens only when they left the dialog open.
        PressKeyOnFocus(dialog, VK_SPACE);
    });
    EXPECT_TRUE(ShowInformDialog(nullptr, "Notice", "Download", "A new version", mark.Program(),
                                 Options()));
    EXPECT_TRUE(driver.Finish());
    EXPECT_TRUE(mark.WaitOpened());
}

TEST(InformDialog, FontsOfTextAndButton) {
    // The text control replaces Tahoma and an empty name with Verdana but takes Arial as given,
    // while the button keeps the requested name in all three cases.
    const struct {
        const char* fontName;
        const char* textFace;
        const char* buttonFace;
    } cases[] = {
        {"Tahoma", "Verdana", "Tahoma"},
        {"", "Verdana", ""},
        {"Arial", "Arial", "Arial"},
    };
    for (const auto& c : cases) {
        const StartMark mark;
        CHARFORMATA text{};
        LOGFONTA button{};
        DialogDriver driver(kDialogClass, [&](HWND dialog) {
            text = TextFormatOf(TextControl(dialog));
            button = FontOf(LinkButton(dialog));
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        // The size of 20 points reaches only the button; the text's height is checked against a
        // fixed limit below.
        InformDialogOptions options = Options(c.fontName, 20);
        options.charset = 204;
        ShowInformDialog(nullptr, "Notice", "Open", "Body", "link", options);
        ASSERT_TRUE(driver.Finish());
        EXPECT_STREQ(text.szFaceName, c.textFace);
        // A cell height of 15 pixels: at most 15 pixels of character height (the
        // button's 20 points are far more).
        const int dpi = PointsToPixels(72);
        EXPECT_GT(std::abs(text.yHeight), 0);
        // The height is in twips, 1440 to the inch. At 96 dpi the limit is 15 * 1440 / 96 = 225.
        EXPECT_LE(std::abs(text.yHeight), 15 * 1440 / dpi);
        EXPECT_EQ(text.bCharSet, 204);
        EXPECT_STREQ(button.lfFaceName, c.buttonFace);
        EXPECT_EQ(button.lfHeight, -PointsToPixels(20));
        EXPECT_EQ(button.lfCharSet, 204);
        EXPECT_FALSE(mark.Opened()) << "closing the window does not open the link";
    }
}

TEST(InformDialog, SecondDialogWaitsForItsOwnWindow) {
    // Two rounds in one process: if the first dialog left anything behind that ends a loop early,
    // the second would close before its own window was dealt with.
    for (int round = 0; round < 2; ++round) {
        HWND seen = nullptr;
        // True when the 300 ms wait ran out with the window still there, so a wait that fails is
        // the wanted outcome.
        bool stillOpen = false;
        DialogDriver driver(
            kDialogClass,
            [&](HWND dialog) {
                seen = dialog;
                // The dialog stays until its window goes.
                stillOpen = !WaitUntil([&] { return !IsWindow(dialog); }, 300);
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            },
            TextShown);
        EXPECT_TRUE(ShowInformDialog(nullptr, "Notice", "Open", "Body", "", Options()));
        EXPECT_TRUE(driver.Finish()) << round;
        EXPECT_NE(seen, nullptr);
        EXPECT_TRUE(stillOpen) << round;
    }
}

TEST(InformDialog, IsCentredOnTheScreen) {
    RECT window{};
    DialogDriver driver(
        kDialogClass,
        [&](HWND dialog) {
            GetWindowRect(dialog, &window);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        },
        TextShown);
    InformDialogOptions options = Options();
    // Sizes unlike the defaults show that the options set the whole window, frame included. On a
    // screen 1024 pixels wide the left edge is (1024 - 401) / 2 = 311, rounded down.
    options.width = 401;
    options.height = 277;
    ShowInformDialog(nullptr, "Notice", "Open", "Body", "", options);
    ASSERT_TRUE(driver.Finish());
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - 401) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - 277) / 2);
    EXPECT_EQ(window.right - window.left, 401);
    EXPECT_EQ(window.bottom - window.top, 277);
}
