// Who signed a program: the subject of the signer's certificate in its Authenticode
// signature (a PKCS#7 SignedData). Read with OpenSSL's libcrypto on Linux
// (posix/CodeSigner.cpp); the Windows stubpack does not read it (win/CodeSigner.cpp).
#pragma once

#include <string>
#include <string_view>

// The signer's subject ("CN = Example Ltd, O = Example Ltd, C = DE") of the DER
// SignedData `signedData`; empty when it cannot be read.
std::string CodeSignerSubject(std::string_view signedData);
