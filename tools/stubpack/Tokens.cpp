/*
 * Makes tokens, either random or derived from a digest, and the filler that scrambles them for
 * storage. Derived tokens and filler both come from DerivedBytes under different labels, so the
 * same purpose and text do not give the same input for both.
 */
#include "Tokens.h"

#include <random>

#include "package/Token.h"

namespace {

std::string HexDigits(const unsigned char* bytes, size_t count) {
    std::string hex;
    for (size_t i = 0; i < count; ++i)
        hex += "0123456789abcdef"[bytes[i] >> 4], hex += "0123456789abcdef"[bytes[i] & 15];
    return hex;
}

// Bytes made from a label and a text, as many as wanted: SHA-256 over the label, the
// text and a block number, block after block.
std::string DerivedBytes(std::string_view label, std::string_view text, size_t count) {
    std::string bytes;
    // Each block adds 32 bytes: a count of 40 takes two blocks and drops the last 24 bytes, and a
    // count of 0 gives an empty string.
    for (uint32_t block = 0; bytes.size() < count; ++block) {
        Sha256 sha;
        sha.Update(label.data(), label.size());
        sha.Update("", 1);
        sha.Update(text.data(), text.size());
        // Written low byte first by hand, so the result does not depend on the host's byte order;
        // block 1 is 1, 0, 0, 0.
        const unsigned char number[4] = {
            static_cast<unsigned char>(block), static_cast<unsigned char>(block >> 8),
            static_cast<unsigned char>(block >> 16), static_cast<unsigned char>(block >> 24)};
        sha.Update(number, sizeof number);
        const Sha256::Digest digest = sha.Finish();
        bytes.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    }
    bytes.resize(count);
    return bytes;
}

} // namespace

std::string RandomToken() {
    unsigned char bytes[8];
    std::random_device device;
    // Each call of the device supplies one byte, its low eight bits.
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(device());
    return HexDigits(bytes, sizeof bytes);
}

std::string DerivedToken(std::string_view purpose, const Sha256::Digest& inputs) {
    const std::string bytes = DerivedBytes(
        std::string("stubpack token ") + std::string(purpose),
        std::string_view(reinterpret_cast<const char*>(inputs.data()), inputs.size()), 8);
    return HexDigits(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string TokenFill(std::string_view purpose, std::string_view token, size_t count) {
    return DerivedBytes(std::string("stubpack filler ") + std::string(purpose), token, count);
}

// The filler's size follows from the token's length, and its bytes from purpose and token.
std::string StoredToken(std::string_view purpose, std::string_view token) {
    return ScrambleTokenWith(token, TokenFill(purpose, token, ScrambleFillSize(token.size())));
}
