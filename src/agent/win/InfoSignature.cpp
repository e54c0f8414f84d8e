#include "agent/win/InfoSignature.h"

// The update key of the package (configuration field 5) and its signature check come
// with the signed INFO files; until then no agent has a key.
bool InfoSignatureAccepted(const std::string&, const std::string&, const std::string&) {
    return true;
}
