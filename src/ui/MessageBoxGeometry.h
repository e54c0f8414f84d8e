// How the message box measures its text and places its parts (pixels).
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kIconStripWidth = 54;
inline constexpr int kIconX = 11;
inline constexpr int kIconY = 20;
inline constexpr int kButtonAreaHeight = 36;
// Above the bottom edge: the dark separator line, then the white one.
inline constexpr int kDarkSeparatorRise = 37;
inline constexpr int kLightSeparatorRise = 36;
inline constexpr int kButtonWidth = 70;
inline constexpr int kButtonHeight = 23;
inline constexpr int kButtonRise = 29;
inline constexpr int kButtonRightGap = 10;
inline constexpr int kMaxTextWidth = 600;
inline constexpr int kWidenStep = 10;
inline constexpr int kWidenSteps = 20;
inline constexpr int kMinBoxWidth = 360;
// Where the text control is made before it is measured.
inline constexpr int kTextStartX = 86;
inline constexpr int kTextStartY = 30;
inline constexpr int kTextStartWidth = 100;
inline constexpr int kTextStartHeight = 13;

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The lines of the text as split at each CR LF, without an empty piece at the very
// end; an empty text is one blank.
std::vector<std::string> MeasuredLines(std::string_view plainText);

// The space the text needs from the widths of its lines: each line wider than 600
// counts as one more line per 600 pixels; the width is the widest line + 10, at most
// 600.
PixelSize MeasureText(const std::vector<int>& lineWidths, int lineHeight);

// Frame sizes that the box adds around its client area (system metrics).
struct FrameMetrics {
    int sizeFrameX = 0;
    int sizeFrameY = 0;
    int caption = 0;
};

int HorizontalMargin(int textWidth);
int VerticalMargin(int textHeight);
// The outer size of a box whose text control is `text`.
PixelSize BoxSize(PixelSize text, const FrameMetrics& frame);
// The text control inside a client area of `client`: centred between the icon strip
// and the right edge, and reaching down to 39 above the bottom.
PixelRect TextPlacement(PixelSize client, PixelSize text);
// Slot `fromRight` (0 the rightmost existing button, 1 the next, ...).
PixelRect ButtonPlacement(PixelSize client, int fromRight);
