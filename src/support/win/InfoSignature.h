// The check of a signed INFO file: an agent with an update key takes the INFO file
// only with a valid detached signature from the holder of the private key.
#pragma once

#include <string>

// True only when `signatureText` (r then s, 64 + 64 hex digits, blanks and line ends
// allowed around them) is an ECDSA P-256 signature over the SHA-256 of `bytes` by the
// key `publicKeyHex` (X then Y, 128 hex digits, as configuration field 5 keeps it).
// Fails closed: no CNG, a key or signature text of any other form, a key that is not a
// point of the curve, or a wrong signature all give false.
bool InfoSignatureValid(const std::string& bytes, const std::string& signatureText,
                        const std::string& publicKeyHex);
