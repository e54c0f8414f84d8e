#include "InfoSigning.h"

#include "OutputFile.h"
#include "UpdateKeys.h"

std::string SignaturePathOf(const std::string& infoPath) {
    return infoPath + ".sig";
}

Outcome WriteSignedInfo(const std::string& infoPath, const std::string& bytes, bool writeInfo,
                        const std::string& keyPath) {
    std::string signature;
    if (auto error = SignWithUpdateKey(keyPath, bytes, signature)) return error;
    OutputFile infoOut;
    if (writeInfo) {
        if (auto error = infoOut.Open(infoPath)) return error;
        if (auto error = infoOut.Write(bytes)) return error;
        if (auto error = infoOut.Finish()) return error;
    }
    OutputFile out;
    if (auto error = out.Open(SignaturePathOf(infoPath))) return error;
    if (auto error = out.Write(signature + "\n")) return error;
    if (auto error = out.Finish()) return error;
    if (writeInfo)
        if (auto error = infoOut.Commit()) return error;
    return out.Commit();
}
