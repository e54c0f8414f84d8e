#include "agent/win/SignedInfo.h"

#include "agent/UpdateDecision.h"
#include "agent/win/AgentHost.h"
#include "net/win/HttpClient.h"
#include "support/TextEdit.h"
#include "support/win/DebugLog.h"
#include "support/win/FileIO.h"
#include "support/win/InfoSignature.h"

bool InfoSignatureAccepted(const std::string& content, const std::string& source,
                           const std::string& fileName, bool fromFolder) {
    const std::string key = TheAgentHost().Package().UpdatePublicKey();
    if (key.empty()) return true;
    std::string signature;
    if (fromFolder) {
        signature = ReadFilePart(Concat(source, "\\", fileName, ".sig"), kAgentTextLimit);
    } else {
        std::string error;
        HTTP_DownloadFile_Incremental(nullptr, Concat(source, "/", fileName, ".sig"), {}, signature,
                                      nullptr, kAgentTextLimit, TheAgentHost().Stop(), kPacedReads,
                                      error);
        if (!error.empty()) signature.clear();
    }
    const bool valid = !signature.empty() && InfoSignatureValid(content, signature, key);
    if (!valid) WriteLog("ERROR: INFO file without a valid signature");
    return valid;
}
