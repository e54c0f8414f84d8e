// Writing an INFO file with its detached signature (its name + ".sig"), as sign-info
// and publish do.
#pragma once

#include <string>

#include "ToolError.h"

std::string SignaturePathOf(const std::string& infoPath);

// Signs `bytes` with the private key at `keyPath` and writes the signature beside
// `infoPath`; with `writeInfo`, `bytes` become the INFO file too. Nothing is written
// until the signature and the file are both ready, so that a failure leaves every file
// as it was.
Outcome WriteSignedInfo(const std::string& infoPath, const std::string& bytes, bool writeInfo,
                        const std::string& keyPath);
