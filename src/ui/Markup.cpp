#include "ui/Markup.h"

#include "support/CodePage.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

constexpr std::string_view kBoldOpen = "<B>";
constexpr std::string_view kBoldClose = "</B>";

// The bytes of the text being worked on, each with its boldness (1 or 0), so that
// removing a tag never shifts a span found before it. A byte a flag: the bit packing
// of std::vector<bool> would cost the kernel more code than it saves memory here.
struct MarkedText {
    std::string bytes;
    std::vector<unsigned char> bold;

    void Erase(size_t at, size_t count) {
        bytes.erase(at, count);
        bold.erase(bold.begin() + static_cast<std::ptrdiff_t>(at),
                   bold.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
};

size_t Find(std::string_view tag, const std::string& text) {
    const int at = PosTextFrom(tag, text, 1);
    return at == 0 ? std::string::npos : static_cast<size_t>(at) - 1;
}

void ApplyBoldTags(MarkedText& text) {
    for (;;) {
        const size_t open = Find(kBoldOpen, text.bytes);
        if (open == std::string::npos) break;
        text.Erase(open, kBoldOpen.size());
        const size_t close = Find(kBoldClose, text.bytes);
        if (close == std::string::npos || close < open) continue;
        text.Erase(close, kBoldClose.size());
        for (size_t i = open; i < close; ++i)
            text.bold[i] = 1;
    }
    for (size_t close; (close = Find(kBoldClose, text.bytes)) != std::string::npos;)
        text.Erase(close, kBoldClose.size());
}

// Runs of bold bytes as character ranges.
std::vector<CharacterRange> BoldRanges(const MarkedText& text) {
    std::vector<CharacterRange> ranges;
    int character = 0;
    bool inRange = false;
    for (size_t i = 0; i < text.bytes.size(); ++i) {
        const bool bold = text.bold[i] != 0;
        if (bold != inRange) {
            if (bold) ranges.push_back({character, character});
            inRange = bold;
        }
        const bool pair =
            IsLeadByte(static_cast<unsigned char>(text.bytes[i])) && i + 1 < text.bytes.size();
        if (pair) ++i;
        ++character;
        if (inRange) ranges.back().last = character;
    }
    return ranges;
}

} // namespace

MarkupText ParseMarkup(std::string_view text) {
    MarkedText work;
    work.bytes = ExpandEscapes(text);
    if (work.bytes.starts_with("<<b>")) work.bytes.erase(0, 1);
    work.bold.assign(work.bytes.size(), 0);
    ApplyBoldTags(work);
    return MarkupText{work.bytes, BoldRanges(work)};
}
