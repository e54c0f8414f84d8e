// Extraction of setup files made by stubpack (tests/data/extraction) on the real
// Windows API: files, folders, dates, progress, the agent, damaged packages, refused
// names, what extraction asks of its host (the next volume, failed writes) and a stop
// that the host requests.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "TestFiles.h"
#include "package/ByteSource.h"
#include "package/FileInfo.h"
#include "package/RecordStream.h"
#include "package/win/Extraction.h"
#include "support/Numbers.h"
#include "support/win/FileIO.h"
#include "support/win/FileRemoval.h"
#include "support/win/Folders.h"
#include "support/win/SystemInfo.h"

using testfiles::ReadAll;
using testfiles::WriteAll;

namespace {

std::string DataPath(std::string_view name) {
    return testfiles::HostPath(STUB_EXTRACTION_DATA, name);
}

// A folder of this test case in the temporary folder, removed at the end.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
        : path(TempDir(true) + "stub-extract-" + std::to_string(GetCurrentProcessId()) + "-" +
               RandomText(10000, 99999)) {
        CreateFolderTree(path);
    }
    ~ScratchFolder() { RemoveTree(path, true); }
    std::string operator/(std::string_view name) const { return path + "\\" + std::string(name); }
};

struct ProgressCall {
    int mode, minimum, maximum, position, step;
    bool operator==(const ProgressCall&) const = default;
};
std::vector<ProgressCall> g_progress;
void RecordProgress(int mode, int minimum, int maximum, int position, int step,
                    const std::string&) {
    g_progress.push_back({mode, minimum, maximum, position, step});
}

// Answers extraction's questions as a test case needs and writes down what it was
// asked and told.
struct TestHost final : ExtractionHost {
    std::function<bool(int volume)> answerVolume = [](int) { return true; };
    std::function<bool()> stop = [] { return false; };
    std::vector<int> volumesAsked;
    std::vector<std::string> writeFailures; // "path|body size"
    std::vector<std::string> folderFailures;

    bool AskForVolume(int volume) override {
        volumesAsked.push_back(volume);
        return answerVolume(volume);
    }
    void ReportWriteFailure(const std::string& path, uint64_t bodySize, unsigned long) override {
        writeFailures.push_back(path + "|" + std::to_string(bodySize));
    }
    void ReportFolderFailure(const std::string& folder, unsigned long) override {
        folderFailures.push_back(folder);
    }
    bool StopRequested() override { return stop(); }
    bool unattended = false;
    bool Unattended() override { return unattended; }
};

struct Outcome {
    ExtractionResult result = ExtractionResult::Damaged;
    std::string engineName;
    bool valid() const { return result == ExtractionResult::Complete; }
};

Outcome Extract(const std::string& package, const std::string& target, TestHost& host,
                const std::string& agentName = {}, bool forcePrompt = false) {
    Outcome outcome;
    outcome.engineName = "left over";
    g_progress.clear();
    outcome.result = ExtractPackage(package, target, agentName, RecordProgress, host, forcePrompt,
                                    outcome.engineName);
    return outcome;
}

Outcome Extract(const std::string& package, const std::string& target,
                const std::string& agentName = {}) {
    TestHost host;
    return Extract(package, target, host, agentName);
}

// The stamp that the package stores for `name`.
uint32_t StoredStamp(const std::string& package, const std::string& name) {
    const auto file = OpenFileSource(package);
    TrailerPlace place;
    const TPackageTrailer trailer = ReadTrailer(*file, &place);
    RecordStream stream(*file, trailer, place);
    while (stream.Next() == RecordStep::Record)
        if (stream.Current().header.name == name) return stream.Current().header.stamp;
    return 0;
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

} // namespace

TEST(Extraction, EveryFileWithItsFoldersDateAndOneStepEach) {
    const ScratchFolder scratch;
    const std::string target = scratch / "SETUP_1";
    const std::string package = DataPath("nested-setup.exe");
    const Outcome outcome = Extract(package, target);
    EXPECT_TRUE(outcome.valid());
    EXPECT_EQ(outcome.engineName, "Engine.exe*/S");

    EXPECT_EQ(ReadAll(target + "\\Engine.exe"), "MZ engine");
    std::string readme;
    for (int i = 0; i < 1000; ++i)
        readme += "read me\r\n";
    EXPECT_EQ(ReadAll(target + "\\Docs\\Readme.txt"), readme);
    // Three records of one name, written one after the other.
    EXPECT_EQ(ReadAll(target + "\\big.bin"), Pattern(250000));
    EXPECT_TRUE(PathExists(target + "\\empty.dat"));
    EXPECT_EQ(FileSizeOf(target + "\\empty.dat"), 0u);
    for (const char* name : {"Engine.exe", "Docs\\Readme.txt", "big.bin", "empty.dat"}) {
        const uint32_t stamp = StoredStamp(package, name);
        EXPECT_NE(stamp, 0u) << name;
        EXPECT_EQ(FileDosDate(target + "\\" + name), stamp) << name;
    }
    // No agent without a name for it.
    EXPECT_FALSE(PathExists(target + "\\NestedAgent.exe"));

    // Set up, the range of the four files, then one step per file (not per record).
    const std::vector<ProgressCall> expected{{0, 0, 0, 0, 1}, {0, 0, 4, 0, 1}, {1, 0, 0, 0, 1},
                                             {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}};
    EXPECT_EQ(g_progress, expected);
}

TEST(Extraction, SecondRunIntoTheSameFolderAppendsAndStepsNoMore) {
    const ScratchFolder scratch;
    const std::string target = scratch / "again";
    Extract(DataPath("nested-setup.exe"), target);
    Extract(DataPath("nested-setup.exe"), target);
    EXPECT_EQ(ReadAll(target + "\\Engine.exe"), "MZ engineMZ engine");
    EXPECT_EQ(g_progress.size(), 2u) << "the files are there already";
}

TEST(Extraction, AgentIsTheKernelWithTheHeaderBlocks) {
    const ScratchFolder scratch;
    const std::string target = scratch / "out";
    const std::string package = scratch / "Setup.EXE";
    WriteAll(package, ReadAll(DataPath("nested-setup.exe")));
    // Only the file name of the agent's name counts.
    const Outcome outcome = Extract(package, target, "C:\\elsewhere\\Agent.exe");
    EXPECT_TRUE(outcome.valid());
    const std::string agentPath = target + "\\Agent.exe";
    const std::string agent = ReadAll(agentPath);
    ASSERT_GT(agent.size(), 256u + 74u);

    const TGFileInfo setupInfo(package);
    const TGFileInfo agentInfo(agentPath);
    EXPECT_EQ(agent[agent.size() - 74 + 69], 1);
    EXPECT_EQ(agent.substr(252, 4), std::string(4, '\0'));
    EXPECT_EQ(agent.substr(agent.size() - 4), std::string("\x4A\0\0\0", 4));
    EXPECT_TRUE(agentInfo.IsAutoUpdateProg());
    EXPECT_EQ(agentInfo.ConfigurationBlock(), setupInfo.ConfigurationBlock());
    EXPECT_EQ(agentInfo.AgentExeName(), "NestedAgent.exe");
    EXPECT_EQ(FileDosDate(agentPath), FileDosDate(package));
    // The kernel and header blocks as they are in the setup file.
    const std::string setup = ReadAll(package);
    const size_t head = agent.size() - 74;
    EXPECT_EQ(agent.substr(256, head - 256), setup.substr(256, head - 256));
}

TEST(Extraction, AgentOnlyFromAProgram) {
    const ScratchFolder scratch;
    const std::string package = scratch / "Setup.bin";
    WriteAll(package, ReadAll(DataPath("nested-setup.exe")));
    EXPECT_TRUE(Extract(package, scratch / "out", "Agent.exe").valid());
    EXPECT_TRUE(PathExists(scratch / "out\\Engine.exe"));
    EXPECT_FALSE(PathExists(scratch / "out\\Agent.exe"));
}

TEST(Extraction, DamagedPackagesAreNotValid) {
    const std::string nested = ReadAll(DataPath("nested-setup.exe"));
    const std::string unchecked = ReadAll(DataPath("unchecked-setup.exe"));
    ASSERT_GT(nested.size(), 6000u);
    auto changed = [](std::string bytes, size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"one byte changed", changed(nested, 4000)},
        {"truncated", nested.substr(0, nested.size() - 1000)},
        // Without a checksum the damage is found by the record reader: an inflate error,
        // and a record that ends before its length.
        {"unchecked, one byte changed", changed(unchecked, 4000)},
        {"unchecked, record cut short",
         unchecked.substr(0, 5000) + unchecked.substr(unchecked.size() - 74)},
    };
    for (const auto& c : cases) {
        const ScratchFolder scratch;
        const std::string package = scratch / "Setup.exe";
        std::string bytes = c.bytes;
        if (std::string_view(c.name).starts_with("unchecked, record")) {
            // The end pointer must name the new end for the trailer to be found.
            const uint32_t end = static_cast<uint32_t>(bytes.size());
            bytes.replace(252, 4, reinterpret_cast<const char*>(&end), 4);
        }
        WriteAll(package, bytes);
        const Outcome outcome = Extract(package, scratch / "out");
        EXPECT_FALSE(outcome.valid()) << c.name;
    }
}

TEST(Extraction, MissingPackageExtractsNothing) {
    const ScratchFolder scratch;
    const Outcome outcome = Extract(scratch / "none.exe", scratch / "out");
    EXPECT_FALSE(outcome.valid());
    EXPECT_EQ(outcome.engineName, "");
    EXPECT_FALSE(PathExists(scratch / "out"));
}

TEST(Extraction, RefusedNamesWriteNothingOutsideAreReportedAndStartNothing) {
    const ScratchFolder scratch;
    const std::string target = scratch / "inner\\SETUP_2";
    TestHost host;
    const Outcome outcome = Extract(DataPath("refused-setup.exe"), target, host);
    // The other files are written, but a package that is not whole starts nothing.
    EXPECT_EQ(outcome.result, ExtractionResult::WriteFailed);
    EXPECT_EQ(outcome.engineName, "");
    EXPECT_EQ(ReadAll(target + "\\good.txt"), "inside");
    EXPECT_EQ(ReadAll(target + "\\Engine.exe"), "MZ engine");
    EXPECT_FALSE(PathExists(scratch / "inner\\evil.txt"));
    EXPECT_FALSE(PathExists("C:\\evil2.txt"));
    // Each refused name is reported with the size of its data.
    std::vector<std::string> failures = host.writeFailures;
    std::sort(failures.begin(), failures.end());
    EXPECT_EQ(failures, (std::vector<std::string>{target + "\\..\\evil.txt|7",
                                                  target + "\\C:\\evil2.txt|7"}));
    EXPECT_TRUE(host.folderFailures.empty());
    // Every file counts in the progress, written or refused.
    EXPECT_EQ(std::count(g_progress.begin(), g_progress.end(), ProgressCall{1, 0, 0, 0, 1}), 4);
}

// The system's ANSI calls name paths shorter than MAX_PATH, and so does the removal
// of the folder afterwards: a longer path is refused like a name that leaves the
// folder, before any of its folders is made.
TEST(Extraction, PathsUpToTheLongestThatCanBeNamedAndNoLonger) {
    const ScratchFolder scratch;
    const std::string name = "Docs\\Readme.txt";
    for (const size_t length : {MAX_PATH - 1, MAX_PATH + 0}) {
        SCOPED_TRACE(length);
        const std::string target =
            scratch.path + "\\" + std::string(length - scratch.path.size() - 2 - name.size(), 't');
        const std::string path = target + "\\" + name;
        ASSERT_EQ(path.size(), length);
        TestHost host;
        const Outcome outcome = Extract(DataPath("nested-setup.exe"), target, host);
        if (length < MAX_PATH) {
            EXPECT_EQ(outcome.result, ExtractionResult::Complete);
            EXPECT_EQ(ReadAll(path).size(), 9000u);
            EXPECT_TRUE(host.writeFailures.empty());
        } else {
            EXPECT_EQ(outcome.result, ExtractionResult::WriteFailed);
            EXPECT_EQ(host.writeFailures, std::vector<std::string>{path + "|9000"});
            EXPECT_FALSE(PathExists(target + "\\Docs"));
        }
        EXPECT_TRUE(RemoveTree(target, true));
    }
}

TEST(Extraction, TargetThatCannotBeMadeIsToldAndTheWritesFail) {
    const ScratchFolder scratch;
    WriteAll(scratch / "plain-file", "x");
    TestHost host;
    const Outcome outcome =
        Extract(DataPath("nested-setup.exe"), scratch / "plain-file\\SETUP_3", host);
    EXPECT_EQ(outcome.result, ExtractionResult::WriteFailed);
    EXPECT_EQ(host.folderFailures, std::vector<std::string>{scratch / "plain-file\\SETUP_3"});
    EXPECT_EQ(host.writeFailures.size(), 6u) << "every record fails (big.bin has three)";
}

TEST(Extraction, VolumePromptCancelledStartsNothing) {
    const struct {
        bool forcePrompt;
        bool nextVolumeThere;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        const ScratchFolder scratch;
        const std::string package = scratch / "Setup.exe.001";
        WriteAll(package, ReadAll(DataPath("volume-setup.exe")));
        if (c.nextVolumeThere) WriteAll(scratch / "Setup.exe.002", "not read");
        TestHost host;
        host.answerVolume = [](int) { return false; }; // Cancel
        const Outcome outcome = Extract(package, scratch / "out", host, {}, c.forcePrompt);
        EXPECT_EQ(outcome.result, ExtractionResult::Cancelled);
        EXPECT_EQ(outcome.engineName, "") << "a cancelled prompt starts nothing";
        EXPECT_TRUE(PathExists(scratch / "out\\big.bin")) << "the first volume is extracted";
        EXPECT_EQ(host.volumesAsked, std::vector<int>{2});
        EXPECT_EQ(g_progress.back(), (ProgressCall{1, 0, 0, 0, 1}));
    }
}

// No one can answer: a volume that is there is taken, even when every volume would be
// asked for; a missing one cancels at once. Nothing is asked either way.
TEST(Extraction, UnattendedVolumesAreNeverAskedFor) {
    const struct {
        bool forcePrompt;
        bool nextVolumeThere;
        ExtractionResult result;
    } cases[] = {{false, false, ExtractionResult::Cancelled},
                 {true, false, ExtractionResult::Cancelled},
                 {true, true, ExtractionResult::Complete}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forcePrompt << c.nextVolumeThere);
        const ScratchFolder scratch;
        const std::string package = scratch / "Setup.exe.001";
        WriteAll(package, ReadAll(DataPath("span-setup.exe.001")));
        if (c.nextVolumeThere)
            WriteAll(scratch / "Setup.exe.002", ReadAll(DataPath("span-setup.exe.002")));
        TestHost host;
        host.unattended = true;
        const Outcome outcome = Extract(package, scratch / "out", host, {}, c.forcePrompt);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(host.volumesAsked, std::vector<int>{});
        if (c.nextVolumeThere) {
            EXPECT_EQ(ReadAll(scratch / "out\\big.bin"), Pattern(250000));
        }
    }
}

TEST(Extraction, VolumeSetWaitsForTheMissingVolumeAndJoinsTheSplitFile) {
    const ScratchFolder scratch;
    const std::string package = scratch / "Setup.exe.001";
    WriteAll(package, ReadAll(DataPath("span-setup.exe.001")));
    TestHost host;
    // OK without the volume, then OK with the volume put in place.
    host.answerVolume = [&](int) {
        if (host.volumesAsked.size() == 2)
            WriteAll(scratch / "Setup.exe.002", ReadAll(DataPath("span-setup.exe.002")));
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = Extract(package, scratch / "out", host);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(outcome.valid());
    EXPECT_EQ(outcome.engineName, "Engine.exe*/S");
    EXPECT_EQ(host.volumesAsked, (std::vector<int>{2, 2}));
    // Half a second after every answer, and once more at the end.
    EXPECT_GE(elapsed, std::chrono::milliseconds(500 * 3));
    // The file that goes on from the first volume into the second is whole.
    EXPECT_EQ(ReadAll(scratch / "out\\big.bin"), Pattern(250000));
    EXPECT_EQ(ReadAll(scratch / "out\\Docs\\Readme.txt").size(), 9000u);
    EXPECT_EQ(std::count(g_progress.begin(), g_progress.end(), ProgressCall{1, 0, 0, 0, 1}), 4 + 1)
        << "a step per file and one for the volume";
}

// A stop that the host requests ends the work at the next look: between records,
// inside a record of several pieces, at a volume prompt. Nothing may start then.
TEST(Extraction, StopRequestedEndsTheWorkAndNamesNoEngine) {
    struct Case {
        const char* name;
        const char* package;
        int stopAfterSteps; // progress steps (new files) before the stop
        bool stopAtPrompt;
    };
    const Case cases[] = {
        {"before the first record", "nested-setup.exe", 0, false},
        {"after two files", "nested-setup.exe", 2, false},
        {"at the volume prompt", "volume-setup.exe", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        const std::string package = scratch / "Setup.exe.001";
        WriteAll(package, ReadAll(DataPath(c.package)));
        TestHost host;
        bool stopped = false;
        host.answerVolume = [&](int) {
            stopped = c.stopAtPrompt;
            return true;
        };
        host.stop = [&] {
            const auto steps =
                std::count(g_progress.begin(), g_progress.end(), ProgressCall{1, 0, 0, 0, 1});
            return stopped || steps >= c.stopAfterSteps;
        };
        const Outcome outcome = Extract(package, scratch / "out", host);
        EXPECT_EQ(outcome.result, ExtractionResult::Stopped);
        EXPECT_EQ(outcome.engineName, "");
        if (!c.stopAtPrompt) {
            EXPECT_LE(std::count(g_progress.begin(), g_progress.end(), ProgressCall{1, 0, 0, 0, 1}),
                      c.stopAfterSteps + 1);
        }
        EXPECT_EQ(host.volumesAsked.size(), c.stopAtPrompt ? 1u : 0u);
    }
}
