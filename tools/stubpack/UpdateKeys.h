// The update key of an agent: an ECDSA P-256 key pair. The public key goes into the
// package's configuration block (X then Y, 128 hex digits); the private key signs the
// INFO files that the agent then accepts (r then s, 128 hex digits, over the SHA-256
// of the file's bytes). With OpenSSL's libcrypto on Linux (posix/UpdateKeys.cpp); the
// Windows stubpack has none and says so (win/UpdateKeys.cpp).
#pragma once

#include <string>

#include "ToolError.h"

// Writes a new key pair as PEM: the private key (PKCS#8) to `privatePath`, created
// readable by its owner alone, and the public key to `publicPath`. An existing file of
// either name is a usage error, and nothing is written then.
Outcome WriteUpdateKeyPair(const std::string& publicPath, const std::string& privatePath);

// X||Y of the P-256 public key in the PEM file at `path`, as 128 lower-case hex digits.
// A file that is not one (another curve or algorithm, a private key, not PEM) is a
// usage error that names the file.
Outcome ReadUpdatePublicKey(const std::string& path, std::string& keyHex);

// X||Y of the public half of the P-256 private key in the PEM file at `privatePath`, as
// ReadUpdatePublicKey gives it. A file that is not one is a usage error naming it.
Outcome ReadPublicKeyOfPrivate(const std::string& privatePath, std::string& keyHex);

// r||s, 128 lower-case hex digits, of `bytes` signed with the P-256 private key in the
// PEM file at `privatePath`. A key file that is not one is a usage error naming it.
Outcome SignWithUpdateKey(const std::string& privatePath, const std::string& bytes,
                          std::string& signatureHex);
