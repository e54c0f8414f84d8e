// The Windows stubpack is one static program on system DLLs alone, without OpenSSL:
// update keys are made, read and used by the Linux stubpack (or by openssl).
#include "UpdateKeys.h"

namespace {

ToolError NotHere(const char* what) {
    return UsageError(std::string(what) +
                      ": update keys are not in the Windows stubpack; use stubpack on Linux "
                      "for keygen, sign-info, publish --key and --update-key");
}

} // namespace

Outcome WriteUpdateKeyPair(const std::string&, const std::string&) {
    return NotHere("keygen");
}

Outcome ReadUpdatePublicKey(const std::string&, std::string& keyHex) {
    keyHex.clear();
    return NotHere("--update-key");
}

Outcome SignWithUpdateKey(const std::string&, const std::string&, std::string& signatureHex) {
    signatureHex.clear();
    return NotHere("sign-info");
}

Outcome ReadPublicKeyOfPrivate(const std::string&, std::string& keyHex) {
    keyHex.clear();
    return NotHere("publish --key");
}
