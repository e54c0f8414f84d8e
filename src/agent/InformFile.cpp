/*
 * Reads and writes the text of a notice file, which has two layers: the token is scrambled on its
 * own, and the whole text may be scrambled around it. Parsing takes off the outer layer first and
 * then cuts at one "|" after another; composing goes the opposite way. `fill` is used in the same
 * order, first for the token, then one byte for the outer key.
 */
#include "agent/InformFile.h"

#include <algorithm>
#include <utility>

#include "support/Lists.h"
#include "support/Scramble.h"

InformFile ParseInformFile(std::string_view content) {
    std::string text = TextAfter(ScrambleText(content, false), "|");
    const std::string stored = TextBefore(text, "|");
    text = TextAfter(text, "|");
    // Fields 2 and 3 are carried but not read.
    for (int skip = 0; skip < 2; ++skip)
        text = TextAfter(text, "|");
    return {UnscrambleToken(stored), std::move(text)};
}

std::string ComposeInformFile(std::string_view token, std::string_view body, bool scrambled,
                              std::string_view fill) {
    const size_t tokenFill = ScrambleFillSize(token.size());
    std::string text = "|";
    text += ScrambleTokenWith(token, fill.substr(0, std::min(fill.size(), tokenFill)));
    // The first bar ends the token, the other two close the two ignored fields, left empty here.
    text += "|||";
    text += body;
    if (!scrambled) return text;
    const unsigned char pick =
        fill.size() > tokenFill ? static_cast<unsigned char>(fill[tokenFill]) : 0;
    // The remainder keeps the key from kScrambleKeyLow to kScrambleKeyHigh, both included,
    // whatever the byte is.
    const unsigned char key = static_cast<unsigned char>(
        kScrambleKeyLow + pick % (kScrambleKeyHigh - kScrambleKeyLow + 1));
    return ScrambleWithKey(text, key);
}
