// The message box's small mark-up: "\\n" and "<P>" break the line, "\\t" and "<T>"
// are tabs, "<B>".."</B>" (any case) make bold spans. Everything else in angle
// brackets is shown as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Characters [first, last) of the plain text, counted as the version-1 rich-edit
// control counts them: a double-byte character is one character, a line break
// (CR LF) two.
struct CharacterRange {
    int first = 0;
    int last = 0;
    bool operator==(const CharacterRange&) const = default;
};

struct MarkupText {
    std::string plain;
    std::vector<CharacterRange> bold;
};

// Applies the mark-up. Each "<B>" pairs with the first "</B>" after it once the
// earlier pairs are gone; a "</B>" left without an opening tag is dropped. A text
// that starts with "<<b>" loses its first "<" (the message-box wrappers start
// their bold heading that way).
MarkupText ParseMarkup(std::string_view text);
