#include "agent/UpdateDecision.h"

#include <algorithm>
#include <climits>

#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

namespace {

constexpr std::string_view kDecisionTexts =
    "|Error downloading .INFO file|Error reading .ORIGINAL file|Too early for retesting"
    "|New version is not higher then old version|\"Valid for version\" mismatch"
    "|Download file size error|OK|Checks turned off by administrator"
    "|Version held by administrator|Not yet offered here|";

// Wraps like the signed 64-bit sum it stands for, without its undefined overflow.
int64_t WrappingSum(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

} // namespace

DecisionCode DecideUpdate(const DecisionFacts& facts) {
    if (facts.checksOff) return kChecksOff;
    if (!facts.infoDownloaded) return kInfoNotFetched;
    if (facts.versionOriginal <= 0) return kNoOriginalVersion;
    if (facts.stampInfo == facts.stampOriginal && !facts.reAskDue && !facts.interactive)
        return kTooEarly;
    if (facts.versionNew <= facts.versionOriginal) return kNotHigher;
    if (!VersionIsValid(facts.validVersions, facts.versionOriginal)) return kVersionNotValid;
    if (facts.heldAtVersion > 0 && facts.versionNew > facts.heldAtVersion)
        return kHeldByAdministrator;
    if (facts.rolloutPercent < 100 &&
        (!facts.rolloutBucket || facts.rolloutBucket() >= facts.rolloutPercent))
        return kNotInRollout;
    if (!facts.downloadSizeMatches || !facts.downloadSizeMatches()) return kSizeMismatch;
    return kOfferUpdate;
}

std::string DecisionText(int code) {
    if (code < kInfoNotFetched || code > kNotInRollout) return {};
    return ListItem(kDecisionTexts, code);
}

bool VersionIsValid(std::string_view validVersions, int32_t versionOriginal) {
    if (validVersions.empty()) return true;
    // One of the comma-separated fields is exactly the version's decimal text.
    const std::string number = DecimalText(versionOriginal);
    size_t start = 0;
    for (;;) {
        const size_t end = validVersions.find(',', start);
        // Whole fields are compared, so "3,14" does not hold version 4. For the last field `end`
        // is npos, and substr cuts the too large length at the end of the text.
        if (validVersions.substr(start, end - start) == number) return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

bool ReAskDue(int64_t nowSeconds, int64_t reAskLast, int64_t reAskInterval) {
    // Strictly later: with a last offer at 1000 and an interval of 60, asking is due from 1061 on.
    return reAskInterval > 0 && nowSeconds > WrappingSum(reAskLast, reAskInterval);
}

bool DownloadSizeMatches(int32_t actual, int32_t expected) {
    // Subtracted in 64 bits so that it cannot overflow. An announced size of 5000 accepts 4901 to
    // 5099.
    const int64_t difference = int64_t{actual} - expected;
    return difference > -100 && difference < 100;
}

int64_t AgentDownloadLimit(int32_t announced, bool textFile) {
    // 0 would take any size.
    int64_t limit = std::max<int64_t>(int64_t{announced} + 99, 1);
    if (textFile) limit = std::min(limit, kAgentTextLimit);
    return limit;
}

void TakeAdminValue(AdminPolicy& policy, std::string_view value) {
    if (SameTextTrimmed(value, "off")) policy.checksOff = true;
    const int64_t hold = ParseInt64(value).value_or(0);
    if (hold > 0 && hold <= INT32_MAX && (policy.heldAtVersion == 0 || hold < policy.heldAtVersion))
        policy.heldAtVersion = static_cast<int32_t>(hold);
}

int RolloutPercentOf(std::string_view text) {
    if (text.empty()) return 100;
    return static_cast<int>(Clamp64(ParseInt64(text).value_or(0), 0, 100));
}
