/*
 * Decides on a downloaded file by comparing two digest texts; it computes no digest itself.
 */
#include "agent/UpdatePins.h"

#include "support/HexBytes.h"

namespace {

constexpr size_t kSha256Size = 32;

} // namespace

bool PinnedFileAccepted(bool agentHasUpdateKey, std::string_view pinFromInfo,
                        std::string_view fileSha256LowerHex) {
    if (!agentHasUpdateKey) return true;
    // The form is tested first, so that an empty pin cannot pass by equalling an empty digest.
    return IsLowerHex(pinFromInfo, kSha256Size) && pinFromInfo == fileSha256LowerHex;
}
