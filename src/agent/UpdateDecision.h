// Whether a published version is to be offered: the decision codes 0 to 6 over what
// the INFO file and the ORIGINAL file say, each step taken only when the one before
// it passed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum DecisionCode {
    kInfoNotFetched,    // 0
    kNoOriginalVersion, // 1
    kTooEarly,          // 2
    kNotHigher,         // 3
    kVersionNotValid,   // 4
    kSizeMismatch,      // 5
    kOfferUpdate,       // 6
};

struct DecisionFacts {
    bool infoDownloaded = false;
    int32_t versionOriginal = 0;
    int32_t versionNew = 0;
    int32_t stampOriginal = 0;
    int32_t stampInfo = 0;
    bool reAskDue = false;
    bool interactive = false;
    std::string_view validVersions;
    // Asked only when every other step has passed: it may go to the network.
    bool (*downloadSizeMatches)() = nullptr;
};

DecisionCode DecideUpdate(const DecisionFacts& facts);
// The fixed text of a code ("OK" for 6); empty for a value outside 0..6.
std::string DecisionText(int code);

// "ValidVersions" empty, or listing the installed version exactly (comma-separated,
// no blanks: "3, 4" holds neither 4 nor " 4").
bool VersionIsValid(std::string_view validVersions, int32_t versionOriginal);
// The user may be asked again about the same publication: the re-ask interval is on
// (above 0) and has passed since the last offer.
bool ReAskDue(int64_t nowSeconds, int64_t reAskLast, int64_t reAskInterval);
// The size at the update source is within 100 bytes of the announced size.
bool DownloadSizeMatches(int32_t actual, int32_t expected);

// The INFO file, its signature and the INFORM file are small texts, read whole (a few
// kilobytes): no answer above 64 KiB is taken for them.
inline constexpr int64_t kAgentTextLimit = 65536;
// The largest answer taken for an UPDATE file, or with `textFile` an INFORM file, that
// the INFO file announces with `announced` bytes: the largest size that
// DownloadSizeMatches lets pass (at least 1), for an INFORM file at most
// kAgentTextLimit.
int64_t AgentDownloadLimit(int32_t announced, bool textFile);
