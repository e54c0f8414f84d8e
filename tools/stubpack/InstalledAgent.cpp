#include "InstalledAgent.h"

#include <cstdio>

#include "PathNames.h"
#include "support/AgentCopyName.h"
#include "support/HexBytes.h"
#include "support/TextSearch.h"

bool IsInstalledAgent(const OpenedPackage& package) {
    return package.info.IsAutoUpdateProg() && package.Records()->Next() != RecordStep::Record;
}

Outcome VerifyInstalledAgent(const OpenedPackage& package, std::string& summary) {
    const std::string& path = package.path;
    const auto records = package.Records();
    // Its header blocks run from the package start to the trailer, as the kernel reads them.
    if (records->Next() != RecordStep::End ||
        records->RecordsRead() != package.trailer.headerBlockCount)
        return FaultError(
            path + ": damaged agent: " +
            (records->Fault().empty() ? "its header blocks are not all there" : records->Fault()));
    const TGFileInfo& info = package.info;
    const std::string agentName = info.AgentExeName();
    if (agentName.empty() || info.InfoFileName().empty())
        return FaultError(path + ": the agent's configuration names no agent file or INFO file");
    if (info.PackageToken() != info.PackageToken())
        return FaultError(path + ": its package token is damaged: it would refuse every update");
    std::string keyBytes;
    const std::string key = info.UpdatePublicKey();
    if (!key.empty() && !ParseHexBytes(key, 64, keyBytes))
        return FaultError(path + ": its update key is damaged: it would refuse every INFO file");

    summary = path + ": OK: an installed agent, no files; it fetches " + info.UpdateUrl() + "/" +
              info.InfoFileName() + (key.empty() ? "" : " (signed)") + " and reads " +
              info.SettingsFileName() + " beside it";
    // Which role the name gives it (the plain agent starts its "X_" copy).
    const std::string name = FileNameOf(path);
    if (SameTextTrimmed(name, AgentCopyName(agentName)))
        summary += "; this is its running copy";
    else if (!SameTextTrimmed(name, agentName))
        summary += "; named " + name + ", not " + agentName +
                   ": started so, it checks by itself and makes no copy";
    if (!package.checksumAccepted) {
        char text[112];
        std::snprintf(text, sizeof text,
                      "; checksum 0x%08X is its setup file's (the kernel sums no agent's)",
                      package.trailer.checksum);
        summary += text;
    }
    return std::nullopt;
}
