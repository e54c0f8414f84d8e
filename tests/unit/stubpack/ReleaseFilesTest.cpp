// The files that stubpack writes for a product's updates, the ORIGINAL file and the INFO
// file, read back as the system's profile functions read them (IniValue, whose rules are
// those of the agent's reader).
#include <gtest/gtest.h>

#include <string>

#include "AgentSettingsFile.h"
#include "IniText.h"
#include "PublicationFile.h"

namespace {

void ExpectReadsBack(const std::vector<IniEntry>& entries) {
    const std::string text = ComposeIniText(entries);
    for (const IniEntry& entry : entries) {
        const auto read = IniValue(text, entry.section, entry.key);
        ASSERT_TRUE(read.has_value()) << entry.section << "/" << entry.key << "\n" << text;
        EXPECT_EQ(*read, entry.value) << entry.section << "/" << entry.key;
    }
}

TEST(ReleaseFiles, ValuesReadBackAsTheyWereGiven) {
    // Values that a reader trims or unquotes, and those it leaves alone.
    const char* const values[] = {
        "plain", " on the Internet", " now?", "trailing ", "\"quoted\"", "\"", "a\"b", "\"lead",
        "=x",    ";not a comment",   "[x]",   "",          "\t tab"};
    std::vector<IniEntry> entries;
    int n = 0;
    for (const char* value : values)
        entries.push_back({n % 2 ? "AutoUpdate" : "MsgBox", "k" + std::to_string(n++), value});
    ExpectReadsBack(entries);
    // Sections are written once each, in the order of their first entry.
    EXPECT_EQ(ComposeIniText({{"B", "x", "1"}, {"A", "y", "2"}, {"b", "z", "3"}}),
              "[B]\r\nx=1\r\nz=3\r\n\r\n[A]\r\ny=2\r\n");
}

TEST(ReleaseFiles, TheOriginalFileReadsBackAndNamesTheProduct) {
    AgentSettings settings;
    settings.programName = "My App";
    settings.version = 3;
    settings.targetDir = "C:\\Program Files\\My App";
    const std::vector<IniEntry> entries = AgentSettingsEntries(settings);
    ExpectReadsBack(entries);
    const std::string text = ComposeIniText(entries);
    EXPECT_EQ(IniValue(text, "OriginalSetup", "VersionOriginal"), "3");
    EXPECT_EQ(IniValue(text, "Directories", "TargetDir"), "C:\\Program Files\\My App");
    // Folders and links not given are left out, so the agent's defaults stand.
    EXPECT_FALSE(IniValue(text, "Directories", "SharedDir"));
    EXPECT_FALSE(IniValue(text, "UnInstall", "StartUpLink"));
    // The question before a check is its three parts joined.
    EXPECT_EQ(*IniValue(text, "AutoUpdate", "s22") + *IniValue(text, "AutoUpdate", "s23") +
                  *IniValue(text, "AutoUpdate", "s24"),
              "Do you want to look for a new version of My App on the Internet now?");
    for (const IniEntry& entry : entries)
        EXPECT_EQ(AgentTextSection(entry.key),
                  entry.section == "MsgBox" || entry.section == "AutoUpdate" ? entry.section : "")
            << entry.key;
    EXPECT_EQ(AgentTextSection("charset"), "MsgBox");
    EXPECT_EQ(AgentTextSection("s1"), "");
}

TEST(ReleaseFiles, TheStampFollowsEveryPartOfTheRelease) {
    Publication base;
    base.downloadUrl = "https://example.com/u";
    base.updateName = "App-2.exe";
    base.updateSize = 1000;
    base.updateSha256 = std::string(64, 'a');
    base.version = 2;
    const auto stampOf = [](const Publication& p) {
        const std::vector<IniEntry> entries = PublicationEntries(p);
        ExpectReadsBack(entries);
        return *IniValue(ComposeIniText(entries), "NewSetup", "Stamp");
    };
    const std::string first = stampOf(base);
    EXPECT_EQ(stampOf(base), first);
    EXPECT_NE(first, "0");
    const struct {
        const char* name;
        void (*change)(Publication&);
    } changes[] = {
        {"version", [](Publication& p) { p.version = 3; }},
        {"file", [](Publication& p) { p.updateSha256[5] = 'b'; }},
        {"size", [](Publication& p) { p.updateSize = 1001; }},
        {"url", [](Publication& p) { p.downloadUrl += "2"; }},
        {"restart", [](Publication& p) { p.restartProcess = true; }},
        {"rollout", [](Publication& p) { p.rolloutPercent = 100; }},
        {"valid versions", [](Publication& p) { p.validVersions = "1"; }},
    };
    for (const auto& c : changes) {
        Publication changed = base;
        c.change(changed);
        EXPECT_NE(stampOf(changed), first) << c.name;
    }
    base.stamp = -5;
    EXPECT_EQ(stampOf(base), "-5");
    EXPECT_NE(StampOf(""), 0);
}

TEST(ReleaseFiles, ValidVersionsAreWhatTheAgentMatches) {
    const struct {
        const char* list;
        bool valid;
    } cases[] = {
        {"", true},      {"4", true},   {"3,4,15", true}, {"3, 4", false},
        {"3,,4", false}, {",3", false}, {"3,", false},    {"04", false},
        {"0", false},    {"-1", false}, {"3;4", false},   {"1234567", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidVersionsFault(c.list).empty(), c.valid) << '"' << c.list << '"';
}

} // namespace
