// The fonts of the dialogs, and the font settings of the message box, which the
// language section (or the agent's settings) sets once for every later box.
#pragma once

#include <windows.h>

#include <string>

#include "ui/LanguageStrings.h"

struct MessageBoxFontSettings {
    std::string faceName = kDefaultFontName;
    int sizePoints = 8;
    int charset = DEFAULT_CHARSET;
};

// Sets the face name and character set of later boxes, and their size unless
// `sizePoints` is 0.
void SetMessageBoxFont(const std::string& faceName, int sizePoints, int charset);
const MessageBoxFontSettings& MessageBoxFont();

// A font of the Swiss family with the default weight: a negative height asks for a
// character height, a positive one for a cell height. Null when it cannot be made.
HFONT CreateSwissFont(int height, int charset, const std::string& faceName);
// The font of a new message box, from its settings; the caller deletes it.
HFONT CreateMessageBoxFont();
