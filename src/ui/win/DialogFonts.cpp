/*
 * Keeps one process-wide set of message box font settings and creates dialog fonts.
 * CreateMessageBoxFont reads the settings at each call, so a change affects only fonts created
 * after it.
 */
#include "ui/win/DialogFonts.h"

#include "support/win/SystemInfo.h"

namespace {
MessageBoxFontSettings g_messageBoxFont;
}

void SetMessageBoxFont(const std::string& faceName, int sizePoints, int charset) {
    g_messageBoxFont.faceName = faceName;
    // Zero keeps the size from an earlier call, or the initial 8 points.
    if (sizePoints != 0) g_messageBoxFont.sizePoints = sizePoints;
    g_messageBoxFont.charset = charset;
}

const MessageBoxFontSettings& MessageBoxFont() {
    return g_messageBoxFont;
}

HFONT CreateSwissFont(int height, int charset, const std::string& faceName) {
    // GDI character sets are one byte wide, hence the mask.
    return CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                       static_cast<DWORD>(charset & 0xFF), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FF_SWISS, faceName.c_str());
}

HFONT CreateMessageBoxFont() {
    return CreateSwissFont(-PointsToPixels(g_messageBoxFont.sizePoints), g_messageBoxFont.charset,
                           g_messageBoxFont.faceName);
}
