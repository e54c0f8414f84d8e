// The text control of the message box: made from the mark-up, measured with the
// box font, and widened while bold spans make it wrap.
#include <richedit.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "support/TextSearch.h"
#include "ui/Markup.h"
#include "ui/MessageBoxButtons.h"
#include "ui/win/DialogFonts.h"
#include "ui/win/MessageBoxState.h"
#include "ui/win/UiLibraries.h"

namespace {

constexpr DWORD kTextStyle = WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_READONLY | ES_MULTILINE;

void SizeControl(HWND control, int width, int height) {
    SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rich-edit control, or a plain read-only edit control (without bold spans) when
// the rich-edit library is missing, so that the question is still shown.
HWND MakeControl(HWND parent, uint32_t style, bool& rich) {
    const DWORD controlStyle = kTextStyle | ((style & kBoxRightAligned) ? ES_RIGHT : 0);
    const DWORD extendedStyle = (style & kBoxRightToLeft) ? WS_EX_RTLREADING : 0;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND control =
        CreateWindowExA(extendedStyle, kRichEditClass, "", controlStyle, kTextStartX, kTextStartY,
                        kTextStartWidth, kTextStartHeight, parent, nullptr, instance, nullptr);
    rich = control != nullptr;
    if (!control)
        control =
            CreateWindowExA(extendedStyle, "EDIT", "", controlStyle, kTextStartX, kTextStartY,
                            kTextStartWidth, kTextStartHeight, parent, nullptr, instance, nullptr);
    return control;
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
[[gnu::noinline]] void MarkBold(HWND control, const std::vector<CharacterRange>& ranges) {
    for (const CharacterRange& range : ranges) {
        CHARRANGE selection{range.first, range.last};
        SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        CHARFORMATA format{};
        format.cbSize = sizeof(format);
        format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
        format.dwEffects = CFE_BOLD;
        SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    }
    CHARRANGE none{0, 0};
    SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
[[gnu::noinline]] PixelSize Measure(HWND control, HFONT font, const std::string& plain) {
    HDC dc = GetDC(control);
    if (!dc) return {};
    HGDIOBJ previousFont = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    // This face's metrics leave its lowest pixels out.
    if (SameTextTrimmed(MessageBoxFont().faceName, "MS PGothic")) ++lineHeight;
    const std::vector<std::string> lines = MeasuredLines(plain);
    std::vector<int> widths(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SIZE extent{};
        const int length = static_cast<int>(std::min<size_t>(lines[i].size(), INT_MAX));
        GetTextExtentPoint32A(dc, lines[i].data(), length, &extent);
        widths[i] = extent.cx;
    }
    SelectObject(dc, previousFont);
    ReleaseDC(control, dc);
    return MeasureText(widths, lineHeight);
}

// Bold text is wider than the plain font measured: widen the control in steps until
// the height it asks for fits the measured height.
void WidenForBold(HWND control, PixelSize measured) {
    int noted = measured.width;
    for (int step = 0; step <= kWidenSteps; ++step) {
        SizeControl(control, measured.width + kWidenStep * step, measured.height);
        SendMessageA(control, EM_REQUESTRESIZE, 0, 0);
        if (RequestedTextSize().height <= measured.height) return;
        noted = std::max(noted, RequestedTextSize().width);
    }
    SizeControl(control, noted + kWidenStep, measured.height);
}

} // namespace

PixelSize& RequestedTextSize() {
    static PixelSize size;
    return size;
}

void CreateTextControl(MessageBoxState& box, const std::string& markupText, uint32_t style) {
    bool rich = false;
    box.text = MakeControl(box.box, style, rich);
    if (!box.text) return;
    SendMessageA(box.text, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
    const MarkupText markup = ParseMarkup(markupText);
    if (rich) {
        SendMessageA(box.text, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
        SendMessageA(box.text, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_WINDOW));
    }
    SetWindowTextA(box.text, markup.plain.c_str());
    if (rich) MarkBold(box.text, markup.bold);

    const PixelSize measured = Measure(box.text, box.font, markup.plain);
    SizeControl(box.text, measured.width + kWidenStep, measured.height);
    if (rich && !markup.bold.empty()) WidenForBold(box.text, measured);
}
