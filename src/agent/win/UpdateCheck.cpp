#include "agent/win/UpdateCheck.h"

#include <windows.h>

#include "agent/UpdateDecision.h"
#include "agent/win/AgentDownload.h"
#include "agent/win/AgentSettings.h"
#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "paths/win/LocalClock.h"
#include "support/Numbers.h"
#include "support/win/DebugLog.h"
#include "support/win/DebugOutput.h"

namespace {
bool PublishedSizeMatches() {
    return CheckDownloadSize(DownloadUrlUpdate(), NameOfUpdateFile(), NameOfInformFile());
}
} // namespace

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
