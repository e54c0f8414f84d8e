// Whether an agent takes a downloaded UPDATE or INFORM file by the pin of its signed
// INFO file.
#include <gtest/gtest.h>

#include <string>

#include "agent/UpdatePins.h"

namespace {

// Runs a table of key, pin and digest combinations through PinnedFileAccepted. Without a key the
// pin is ignored, even a wrong or malformed one; with a key the file passes only when pin and
// digest are the same 64 lower-case characters. The malformed rows give the same text on both
// sides, so equality alone cannot let them through.
TEST(UpdatePins, PinnedFileAccepted) {
    const std::string digest(64, 'a');
    // Has the length and form of digest and differs in the last character only, so a comparison
    // that stopped early would take it.
    const std::string other = std::string(63, 'a') + "b";
    std::string upper = digest;
    upper[10] = 'A';
    const struct {
        const char* name;
        bool hasKey;
        std::string pin;
        std::string file;
        bool accepted;
    } cases[] = {
        {"no key, no pin", false, "", digest, true},
        {"no key, wrong pin", false, other, digest, true},
        {"no key, malformed pin", false, "xyz", digest, true},
        {"key, matching pin", true, digest, digest, true},
        {"key, other digest", true, other, digest, false},
        {"key, no pin", true, "", digest, false},
        {"key, no pin and no digest", true, "", "", false},
        {"key, upper-case pin", true, upper, upper, false},
        {"key, pin with a line end", true, digest + "\n", digest + "\n", false},
        {"key, pin a digit short", true, digest.substr(1), digest.substr(1), false},
        {"key, pin a digit long", true, digest + "a", digest + "a", false},
        {"key, blank inside", true, std::string(32, 'a') + " " + std::string(31, 'a'),
         std::string(32, 'a') + " " + std::string(31, 'a'), false},
        {"key, digest not computed", true, digest, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinnedFileAccepted(c.hasKey, c.pin, c.file), c.accepted) << c.name;
}

} // namespace
