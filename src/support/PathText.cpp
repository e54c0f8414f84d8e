#include "support/PathText.h"

#include <vector>

#include "support/CodePage.h"

namespace {

// For each byte: 1 when it is a character of its own, neither a lead byte nor the
// second byte of a double-byte character, else 0. The text is walked from its start,
// because a second byte may have the value of a lead byte and only its position
// tells them apart. (A byte a flag, as in Markup.cpp.)
std::vector<unsigned char> SingleByteCharacters(std::string_view text) {
    std::vector<unsigned char> single(text.size(), 0);
    for (size_t i = 0; i < text.size();) {
        if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
            i += 2;
        } else {
            single[i] = 1;
            ++i;
        }
    }
    return single;
}

bool EndsWithBackslashCharacter(std::string_view path) {
    return !path.empty() && path.back() == '\\' && SingleByteCharacters(path).back() != 0;
}

} // namespace

std::string SetTrailingBackslash(std::string_view path, bool add) {
    std::string result(path);
    if (result.size() >= 3 && EndsWithBackslashCharacter(result)) result.pop_back();
    if (add) result += '\\';
    return result;
}

std::string StripTrailingBackslash(std::string_view path) {
    std::string result(path);
    if (result.size() == 1 && result[0] == '\\') return {};
    if (result.size() >= 2 && EndsWithBackslashCharacter(result)) result.pop_back();
    return result;
}

std::string CollapseBackslashes(std::string_view path, bool stripTrailing) {
    std::string result(path);
    const size_t n = path.size();
    if (n > 2) {
        const std::vector<unsigned char> single = SingleByteCharacters(path);
        auto backslash = [&](size_t i) { return path[i] == '\\' && single[i] != 0; };
        // A text framed by one character that is not a backslash is a list of paths
        // separated by it; a doubled backslash right after a separator starts a network
        // path and stays.
        const char frame = path.front();
        const bool list = frame == path.back() && frame != '\\';
        result.assign(1, frame);
        for (size_t i = 1; i < n; ++i) {
            bool drop = false;
            if (i == 1) {
                // The first character never takes part: a leading pair of backslashes
                // stays, three become two.
                drop = backslash(1) && backslash(2) && !list;
            } else if (i + 2 < n) {
                // The last pair of the text is left as it is.
                drop = backslash(i) && backslash(i + 1) && !(list && path[i - 1] == frame);
            }
            if (!drop) result += path[i];
        }
    }
    return stripTrailing ? StripTrailingBackslash(result) : result;
}
