// The INFORM file of a notice: "|" + the token stored scrambled as package tokens are
// + "|" + two ignored fields + "|" + the body, which may hold "|" itself; the whole
// text may be kept in the "Scrambled=01" form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "package/Token.h"

struct InformFile {
    std::string token; // already unscrambled (random digits when the stored one is damaged)
    std::string body;  // shown unchanged
};

// Restores a scrambled text, then splits it at the first four "|". A text without
// any "|" has an empty stored token (so a random token) and is body as a whole.
InformFile ParseInformFile(std::string_view content);

// The bytes a composed file needs: the filler and key of the stored token, then one
// byte that picks the text scramble's key.
inline constexpr size_t InformFillSize(size_t tokenSize) {
    return ScrambleFillSize(tokenSize) + 1;
}

// The builder's side, the inverse of ParseInformFile: the file for `token` and `body`,
// passed through the text scramble when `scrambled`. `fill` (InformFillSize bytes,
// fewer are taken as zeros) chooses the stored token's filler and key and the scramble
// key, so the same inputs always give the same file.
std::string ComposeInformFile(std::string_view token, std::string_view body, bool scrambled,
                              std::string_view fill);
