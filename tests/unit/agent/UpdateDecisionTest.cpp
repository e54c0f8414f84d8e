#include <gtest/gtest.h>

#include <string>

#include "agent/UpdateDecision.h"

namespace {

// The callbacks take no arguments and so have nowhere else to record a call. The counters keep
// their values between cases, so the loop has to zero them before each decision.
int g_sizeChecks = 0;
int g_bucketAsks = 0;
// With a fixed bucket the share boundary is exact: 42 < 43 is in, 42 < 42 is out.
int Bucket42() {
    ++g_bucketAsks;
    return 42;
}
bool SizeMatches() {
    ++g_sizeChecks;
    return true;
}
bool SizeDiffers() {
    ++g_sizeChecks;
    return false;
}

// A check that passes every step.
DecisionFacts Passing() {
    // The new version 5 is above the original 4, the stamps differ, and the original version 4 is
    // in the valid list. Cases rely on this: each breaks only what it names, so a change here can
    // shift many expected codes.
    DecisionFacts facts;
    facts.infoDownloaded = true;
    facts.versionOriginal = 4;
    facts.versionNew = 5;
    facts.stampOriginal = 1;
    facts.stampInfo = 2;
    facts.validVersions = "3,4";
    facts.downloadSizeMatches = SizeMatches;
    facts.rolloutBucket = Bucket42;
    return facts;
}

TEST(UpdateDecision, EachCodeStopsAtItsStep) {
    struct Case {
        const char* name;
        // Edits a fresh copy of the passing facts. The lambdas capture nothing, which is what lets
        // them convert to a plain function pointer.
        void (*change)(DecisionFacts&);
        DecisionCode code;
        // Whether the size callback must run. It is the last step, so it is true only for an offer
        // or a size mismatch.
        bool sizeAsked;
    };
    const Case cases[] = {
        {"all pass", [](DecisionFacts&) {}, kOfferUpdate, true},
        {"no INFO file", [](DecisionFacts& f) { f.infoDownloaded = false; }, kInfoNotFetched,
         false},
        {"no original version", [](DecisionFacts& f) { f.versionOriginal = 0; }, kNoOriginalVersion,
         false},
        {"negative original version", [](DecisionFacts& f) { f.versionOriginal = -3; },
         kNoOriginalVersion, false},
        {"same stamp", [](DecisionFacts& f) { f.stampInfo = f.stampOriginal; }, kTooEarly, false},
        {"same stamp, re-ask due",
         [](DecisionFacts& f) {
             // Equal stamps alone end in kTooEarly. A due re-ask or an interactive check lifts
             // that step, but being interactive does not lift the version, hold or share steps, as
             // later cases show.
             f.stampInfo = f.stampOriginal;
             f.reAskDue = true;
         },
         kOfferUpdate, true},
        {"same stamp, interactive",
         [](DecisionFacts& f) {
             f.stampInfo = f.stampOriginal;
             f.interactive = true;
         },
         kOfferUpdate, true},
        {"equal version, interactive",
         [](DecisionFacts& f) {
             f.versionNew = f.versionOriginal;
             f.interactive = true;
         },
         kNotHigher, false},
        {"lower version", [](DecisionFacts& f) { f.versionNew = 3; }, kNotHigher, false},
        {"not in valid versions", [](DecisionFacts& f) { f.validVersions = "14"; },
         kVersionNotValid, false},
        {"size differs", [](DecisionFacts& f) { f.downloadSizeMatches = SizeDiffers; },
         kSizeMismatch, true},
        // The administrator's word.
        {"checks off", [](DecisionFacts& f) { f.checksOff = true; }, kChecksOff, false},
        {"checks off, no INFO file",
         [](DecisionFacts& f) {
             // Both facts would stop the check, and the expected code proves that the switch-off
             // is looked at before the download result.
             f.checksOff = true;
             f.infoDownloaded = false;
         },
         kChecksOff, false},
        {"held at the new version", [](DecisionFacts& f) { f.heldAtVersion = 5; }, kOfferUpdate,
         true},
        {"held below the new version", [](DecisionFacts& f) { f.heldAtVersion = 4; },
         kHeldByAdministrator, false},
        {"held, interactive",
         [](DecisionFacts& f) {
             f.heldAtVersion = 4;
             f.interactive = true;
         },
         kHeldByAdministrator, false},
        {"held, and the version not higher",
         [](DecisionFacts& f) {
             // Version 4 is above the hold at 2 but not above the original 4, so two steps would
             // refuse it. The version comparison has to come first.
             f.heldAtVersion = 2;
             f.versionNew = 4;
         },
         kNotHigher, false},
        // The share: bucket 42 is in from 43 %.
        {"share 43 %", [](DecisionFacts& f) { f.rolloutPercent = 43; }, kOfferUpdate, true},
        {"share 42 %", [](DecisionFacts& f) { f.rolloutPercent = 42; }, kNotInRollout, false},
        {"share 0 %", [](DecisionFacts& f) { f.rolloutPercent = 0; }, kNotInRollout, false},
        {"share 0 %, interactive",
         [](DecisionFacts& f) {
             f.rolloutPercent = 0;
             f.interactive = true;
         },
         kNotInRollout, false},
        {"share 42 %, no bucket",
         [](DecisionFacts& f) {
             // Without a callback a partial share counts as not included, and the missing function
             // must not be called.
             f.rolloutPercent = 42;
             f.rolloutBucket = nullptr;
         },
         kNotInRollout, false},
        {"share 0 %, held",
         [](DecisionFacts& f) {
             // Version 5 exceeds the hold at 4 and the share is empty; the hold is reported
             // because it precedes the share.
             f.rolloutPercent = 0;
             f.heldAtVersion = 4;
         },
         kHeldByAdministrator, false},
    };
    for (const Case& c : cases) {
        DecisionFacts facts = Passing();
        c.change(facts);
        g_sizeChecks = 0;
        g_bucketAsks = 0;
        EXPECT_EQ(DecideUpdate(facts), c.code) << c.name;
        EXPECT_EQ(g_sizeChecks, c.sizeAsked ? 1 : 0) << c.name;
        // The bucket only for a share below 100 %, and only once the steps before it passed.
        const bool bucketAsked =
            facts.rolloutPercent < 100 && facts.rolloutBucket &&
            (c.code == kOfferUpdate || c.code == kNotInRollout || c.code == kSizeMismatch);
        // kSizeMismatch belongs to the codes above because the share is settled before the size is
        // asked for. Codes from earlier steps must leave the counter at 0.
        EXPECT_EQ(g_bucketAsks, bucketAsked ? 1 : 0) << c.name;
    }
}

// Both values are folded into one policy. "off" from either side is enough, in any letter case and
// with blanks around it, and the lower positive hold wins whichever comes first. Unreadable text
// changes nothing: 4294967301 is 2^32 + 5, which a cut to 32 bits would turn into a hold at 5.
TEST(UpdateDecision, TheStricterWordOfTheAdministratorCounts) {
    struct Case {
        const char* machine; // the machine's "UpdatePolicy", then the user's
        const char* user;
        bool checksOff;
        int32_t held;
    };
    const Case cases[] = {
        {"", "", false, 0},           {"off", "", true, 0},
        {"", "OFF", true, 0},         {" Off ", "7", true, 7},
        {"of", "offline", false, 0},  {"", "7", false, 7},
        {"7", "5", false, 5}, // the lower hold
        {"5", "7", false, 5},         {"seven", "-3", false, 0},
        {"0", "6", false, 6},         // 0 holds nothing
        {"4294967301", "", false, 0}, // past 32 bits
        {"5.1", "", false, 0},
    };
    for (const Case& c : cases) {
        AdminPolicy policy;
        TakeAdminValue(policy, c.machine);
        TakeAdminValue(policy, c.user);
        EXPECT_EQ(policy.checksOff, c.checksOff) << c.machine << " / " << c.user;
        EXPECT_EQ(policy.heldAtVersion, c.held) << c.machine << " / " << c.user;
    }
}

// Empty text means no limit, while unreadable text stops the rollout. Readable numbers are clamped
// to 0 to 100, so "150" gives 100, but a number too long to parse gives 0 rather than 100.
TEST(UpdateDecision, RolloutPercentIsAllWhenMissingAndNoneWhenUnreadable) {
    struct Case {
        const char* text;
        int percent;
    } cases[] = {
        {"", 100},
        {"100", 100},
        {"0", 0},
        {"25", 25},
        {"150", 100},
        {"-5", 0},
        {"25%", 0},
        {"abc", 0},
        {"99", 99},
        {"1", 1},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RolloutPercentOf(c.text), c.percent) << c.text;
}

// The literal numbers are deliberate here: renumbering the codes fails this test even if the named
// constants still agree with each other. Numbers outside 0 to 9 give an empty text.
TEST(UpdateDecision, TextsOfTheCodes) {
    EXPECT_EQ(DecisionText(0), "Error downloading .INFO file");
    EXPECT_EQ(DecisionText(1), "Error reading .ORIGINAL file");
    EXPECT_EQ(DecisionText(2), "Too early for retesting");
    EXPECT_EQ(DecisionText(3), "New version is not higher then old version");
    EXPECT_EQ(DecisionText(4), "\"Valid for version\" mismatch");
    EXPECT_EQ(DecisionText(5), "Download file size error");
    EXPECT_EQ(DecisionText(6), "OK");
    EXPECT_EQ(DecisionText(7), "Checks turned off by administrator");
    EXPECT_EQ(DecisionText(8), "Version held by administrator");
    EXPECT_EQ(DecisionText(9), "Not yet offered here");
    EXPECT_EQ(DecisionText(10), "");
    EXPECT_EQ(DecisionText(-1), "");
}

// Fields are compared as text, without trimming or number parsing, so " 4" and "04" do not match
// 4, and "14" does not match by containing it. An empty list admits any version, whereas "," holds
// only empty fields and admits none.
TEST(UpdateDecision, ValidVersionsIsAnExactCommaList) {
    struct Case {
        const char* list;
        int32_t version;
        bool valid;
    };
    const Case cases[] = {
        {"", 4, true},    {"3,4", 4, true},   {"3,4", 3, true},  {"3,4", 14, false},
        {"14", 4, false}, {"3, 4", 4, false}, {"3,4,", 4, true}, {",", 4, false},
        {"-1", -1, true}, {"04", 4, false},   {"4", 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionIsValid(c.list, c.version), c.valid) << c.list << " / " << c.version;
}

TEST(UpdateDecision, ReAskDueAfterAPositiveInterval) {
    // The arguments are the current time, the last time and the interval: 100 + 899 = 999 lies
    // before 1000. An interval of 0 or less is never due, although the sum alone would say so.
    EXPECT_TRUE(ReAskDue(1000, 100, 899));
    EXPECT_FALSE(ReAskDue(1000, 100, 900)); // strictly later
    EXPECT_FALSE(ReAskDue(1000, 100, 0));
    EXPECT_FALSE(ReAskDue(1000, 100, -5));
    // A sum past the 64-bit range wraps instead of failing.
    EXPECT_TRUE(ReAskDue(1000, INT64_MAX, 10));
}

TEST(UpdateDecision, SizeWithinLessThan100Bytes) {
    EXPECT_TRUE(DownloadSizeMatches(1099, 1000));
    EXPECT_FALSE(DownloadSizeMatches(1100, 1000));
    EXPECT_TRUE(DownloadSizeMatches(901, 1000));
    EXPECT_FALSE(DownloadSizeMatches(900, 1000));
    // A size that could not be read (-1) against a small announced size.
    EXPECT_TRUE(DownloadSizeMatches(-1, 0));
    EXPECT_FALSE(DownloadSizeMatches(-1, 1000));
    // The true difference is -4294967295. In 32-bit arithmetic it would wrap to 1 and pass as a
    // match, so the subtraction needs a wider type.
    EXPECT_FALSE(DownloadSizeMatches(INT32_MIN, INT32_MAX));
}

TEST(UpdateDecision, TheLargestDownloadTakenIsTheLargestSizeThatMatches) {
    // The limit is the announced size plus 99, at least 1, and for text files at most 65536. Thus
    // 65437 reaches the cap exactly, and 65438 would give 65537 and is cut.
    const struct {
        int32_t announced;
        bool textFile;
        int64_t limit;
    } cases[] = {
        {1000, false, 1099},
        {0, false, 99},
        // Past the 32-bit range: no wrap-around to a small or negative limit.
        {INT32_MAX, false, int64_t{INT32_MAX} + 99},
        // Never 0, which would take any size.
        {-99, false, 1},
        {INT32_MIN, false, 1},
        {1000, true, 1099},
        {65437, true, 65536},
        {65438, true, 65536},
        {INT32_MAX, true, 65536},
        {-500, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.announced << (c.textFile ? " text" : ""));
        const int64_t limit = AgentDownloadLimit(c.announced, c.textFile);
        EXPECT_EQ(limit, c.limit);
        // The largest size that the check lets pass is taken, and no larger one.
        if (c.announced >= 0 && !c.textFile && limit < INT32_MAX) {
            // Ties the two functions together: for 1000, the limit 1099 matches and 1100 does not.
            // The condition leaves out limits that were raised or may be capped, since they no
            // longer sit at the edge of the match: -99 gives limit 1, which is 100 away. It also
            // keeps limit + 1 within 32 bits for the cast.
            EXPECT_TRUE(DownloadSizeMatches(static_cast<int32_t>(limit), c.announced));
            EXPECT_FALSE(DownloadSizeMatches(static_cast<int32_t>(limit + 1), c.announced));
        }
    }
}

} // namespace
