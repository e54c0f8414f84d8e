/*
 * Computes the message box layout from plain numbers, without touching a window. Line widths
 * become a text size, the text size becomes the outer box size, and the client area that results
 * gives the places of the text and the buttons.
 */
#include "ui/MessageBoxGeometry.h"

#include <algorithm>

std::vector<std::string> MeasuredLines(std::string_view plainText) {
    // The blank keeps one line to measure, so an empty text still gets a height.
    if (plainText.empty()) return {" "};
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t breakAt = plainText.find("\r\n", start);
        if (breakAt == std::string_view::npos) break;
        lines.emplace_back(plainText.substr(start, breakAt - start));
        start = breakAt + 2;
    }
    // "a", CR LF gives one line; a second CR LF adds one empty line.
    if (start < plainText.size()) lines.emplace_back(plainText.substr(start));
    return lines;
}

PixelSize MeasureText(const std::vector<int>& lineWidths, int lineHeight) {
    PixelSize size;
    for (int width : lineWidths) {
        size.width = std::max(size.width, width + 10);
        // A width of 1250 counts as 1250 / 600 + 1 = 3 lines, and exactly 600 already counts as 2.
        size.height += (width / kMaxTextWidth + 1) * lineHeight;
    }
    size.width = std::min(kMaxTextWidth, size.width);
    return size;
}

int HorizontalMargin(int textWidth) {
    return textWidth < 200 ? 64 : 32;
}
int VerticalMargin(int textHeight) {
    return textHeight < 39 ? 45 : 32;
}

PixelSize BoxSize(PixelSize text, const FrameMetrics& frame) {
    const int width =
        text.width + kIconStripWidth + 2 * HorizontalMargin(text.width) + 2 * frame.sizeFrameX;
    const int height = text.height + kButtonAreaHeight + 2 * VerticalMargin(text.height) +
                       2 * frame.sizeFrameY + frame.caption;
    return {std::max(kMinBoxWidth, width), height};
}

PixelRect TextPlacement(PixelSize client, PixelSize text) {
    // A client width of 354 and a text width of 100 give (354 - 54 - 100) / 2 + 54 = 154.
    const int x = (client.width - kIconStripWidth - text.width) / 2 + kIconStripWidth;
    const int y = (client.height - kButtonAreaHeight - text.height) / 2;
    return {x, y, text.width, client.height - y - 39};
}

PixelRect ButtonPlacement(PixelSize client, int fromRight) {
    // In a client 354 wide, place 0 starts at 274 and place 1 at 204, so neighbouring buttons
    // touch.
    return {client.width - kButtonRightGap - kButtonWidth - fromRight * kButtonWidth,
            client.height - kButtonRise, kButtonWidth, kButtonHeight};
}
