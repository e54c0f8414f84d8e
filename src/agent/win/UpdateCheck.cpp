#include "agent/win/UpdateCheck.h"

#include <windows.h>

#include "agent/UpdateDecision.h"
#include "agent/win/AgentDownload.h"
#include "agent/win/AgentHost.h"
#include "agent/win/AgentSettings.h"
#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "paths/win/LocalClock.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/win/DebugLog.h"
#include "support/win/DebugOutput.h"
#include "support/win/IniFiles.h"
#include "support/win/Registry.h"
#include "support/win/SteadyClock.h"

namespace {

constexpr char kRolloutBucketKey[] = "RolloutBucket";

bool PublishedSizeMatches() {
    return CheckDownloadSize(DownloadUrlUpdate(), NameOfUpdateFile(), NameOfInformFile());
}

} // namespace

AdminPolicy ReadAdminPolicy() {
    AdminPolicy policy;
    const std::string key = Concat("\\Software\\Tervaluk\\Zavrex\\AutoUpdate\\",
                                   TheAgentHost().Package().AgentExeName());
    for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"})
        TakeAdminValue(policy, ReadRegistryValue(Concat(root, key), "UpdatePolicy", std::string(),
                                                 KEY_WOW64_64KEY));
    return policy;
}

int RolloutBucketHere() {
    const std::string file = SettingsFilePath();
    int64_t bucket = ReadIniInt(file, kOriginalSetupSection, kRolloutBucketKey, -1);
    if (bucket < 0 || bucket > 99) {
        // The low digits of the performance counter: a number at random.
        bucket = static_cast<int64_t>(SteadyMicroseconds() % 100);
        WriteIniInt(file, kOriginalSetupSection, kRolloutBucketKey, bucket);
    }
    return static_cast<int>(bucket);
}

bool ReAskDue() {
    return ReAskDue(NowSeconds(), ReAskSecondsLast(), ReAskSecondsInterval());
}

bool VersionIsValid() {
    return VersionIsValid(ValidVersions(), VersionOriginal());
}

bool GetOkToPerformAU(bool infoDownloaded, int& code, std::string& text) {
    const std::string validVersions = infoDownloaded ? ValidVersions() : std::string();
    DecisionFacts facts;
    facts.infoDownloaded = infoDownloaded;
    if (infoDownloaded) {
        facts.versionOriginal = VersionOriginal();
        facts.versionNew = VersionNew();
        facts.stampOriginal = OriginalStamp();
        facts.stampInfo = InfoStamp();
        facts.reAskDue = ReAskDue();
        facts.interactive = IsInteractiveCheck();
        facts.validVersions = validVersions;
    }
    const AdminPolicy policy = ReadAdminPolicy();
    facts.checksOff = policy.checksOff;
    facts.heldAtVersion = policy.heldAtVersion;
    if (infoDownloaded)
        facts.rolloutPercent = RolloutPercentOf(ReadInfoText(kNewSetupSection, "RolloutPercent"));
    facts.rolloutBucket = RolloutBucketHere;
    facts.downloadSizeMatches = PublishedSizeMatches;
    code = DecideUpdate(facts);
    text = DecisionText(code);
    DebugPrintf("%lu GetOkToPerformAU=%d\r\n", GetCurrentProcessId(), code);
    WriteLogf("GetOkToPerformAU = %d - %s", code, text.c_str());
    // What the versions and stamps said, where they ended the check.
    if (code > kInfoNotFetched && code < kSizeMismatch)
        WriteLogf("  VersionOriginal=%d VersionNew=%d Stamp=%d (offered: %d) ValidVersions=%s",
                  facts.versionOriginal, facts.versionNew, facts.stampInfo, facts.stampOriginal,
                  validVersions.c_str());
    return code == kOfferUpdate;
}
