#include "agent/win/SignedInfo.h"

#include "agent/UpdateDecision.h"
#include "agent/win/AgentHost.h"
#include "net/win/HttpClient.h"
#include "support/TextEdit.h"
#include "support/win/FileIO.h"
#include "support/win/InfoSignature.h"

bool InfoSignatureAccepted(const std::string& content, const std::string& source,
                           const std::string& fileName, bool fromFolder, std::string& errorText) {
    const std::string key = TheAgentHost().Package().UpdatePublicKey();
    if (key.empty()) return true;
    const std::string path = Concat(source, fromFolder ? "\\" : "/", fileName, ".sig");
    std::string signature;
    if (fromFolder) {
        signature = ReadFilePart(path, kAgentTextLimit);
    } else {
        std::string error;
        HTTP_DownloadFile_Incremental(nullptr, path, {}, signature, nullptr, kAgentTextLimit,
                                      TheAgentHost().Stop(), kPacedReads, error);
        if (!error.empty()) signature.clear();
    }
    if (!signature.empty() && InfoSignatureValid(content, signature, key)) return true;
    errorText = Concat(path, "<P><P>", signature.empty() ? "No signature!" : "Bad signature!");
    return false;
}
