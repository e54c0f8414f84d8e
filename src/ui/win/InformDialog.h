// A notice: a resizable window with a scrollable, read-only text and, when the
// notice has a link, one button at the bottom that opens the link and closes the
// window.
#pragma once

#include <windows.h>

#include <string>

struct InformDialogOptions {
    int width = 360;
    int height = 360;
    bool rightToLeft = false;
    // Face of the button, and of the text unless it is "Tahoma" or empty (then
    // "Verdana", 15 pixels high).
    std::string fontName;
    int fontSize = 8;
    int charset = DEFAULT_CHARSET;
};

// `link` is trimmed of blanks first. With a body, the dialog is shown until it is
// closed; with only a link, the link is opened at once and no window is shown; both
// give true. Neither gives false. The body is shown as it is (no mark-up).
bool ShowInformDialog(HWND owner, const std::string& title, const std::string& buttonCaption,
                      const std::string& body, const std::string& link,
                      const InformDialogOptions& options);
