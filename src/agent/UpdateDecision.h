// Whether a published version is to be offered: the decision codes 0 to 9 over what
// the INFO file, the ORIGINAL file and the administrator say, each step taken only
// when the one before it passed.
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
    // Added after the codes above, which keep their numbers.
    kChecksOff,           // 7: the administrator turned checks off
    kHeldByAdministrator, // 8: the version is above the one the administrator holds to
    kNotInRollout,        // 9: this machine is not yet in the publication's share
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
    // The administrator's word (AdminPolicy).
    bool checksOff = false;
    int32_t heldAtVersion = 0;
    // The share of machines offered the version (RolloutPercentOf), and this machine's
    // bucket (0..99, the version is offered when it is below the share), asked only
    // when the share is below 100: it may make one.
    int rolloutPercent = 100;
    int (*rolloutBucket)() = nullptr;
    // Asked only when every other step has passed: it may go to the network.
    bool (*downloadSizeMatches)() = nullptr;
};

// Checks off come first (no INFO file is fetched then), the administrator's version
// after the version checks, the share before the size, which may go to the network.
// A check that the user asked for passes the stamp step, never the administrator's nor
// the share's: a publisher who stops a version at 0 % stops it for everyone.
DecisionCode DecideUpdate(const DecisionFacts& facts);
// The fixed text of a code ("OK" for 6); empty for a value outside 0..9.
std::string DecisionText(int code);

// What an administrator has said about a product's updates, in the registry of the
// machine and of the user (the value "UpdatePolicy"): the stricter word of the two
// counts.
struct AdminPolicy {
    bool checksOff = false;
    int32_t heldAtVersion = 0; // 0: none; else no version above it is offered
};
// Takes one "UpdatePolicy" value into `policy`: "off" (in any case, blanks around it
// allowed) turns checks off; a
// version number above 0 holds the product at it, or at a lower one held already.
// Anything else (no value among it) leaves `policy` as it is.
void TakeAdminValue(AdminPolicy& policy, std::string_view value);

// The INFO file's "RolloutPercent": 100 when missing (empty), a number held to 0..100,
// and 0 for a value that is there but no number: a publication whose share cannot be
// read is offered to nobody rather than to all.
int RolloutPercentOf(std::string_view text);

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
