// Extraction of setup files made by stubpack (tests/data/extraction) on the real
// Windows API: files, folders, dates, progress, the agent, damaged packages, refused
// names and the boxes that the extraction shows, answered as a user would.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "BoxAnswerer.h"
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

using dialogtest::BoxAnswerer;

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

struct Outcome {
    bool valid = false;
    std::string engineName;
};

const VolumePrompt kPrompt{"Please insert disk <disk_num> of the set", "Next disk",
                           "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|", 0};

Outcome Extract(const std::string& package, const std::string& target,
                const std::string& agentName = {}, bool forcePrompt = false) {
    Outcome outcome;
    outcome.engineName = "left over";
    g_progress.clear();
    ExtractPackage(package, target, agentName, outcome.valid, RecordProgress, kPrompt, forcePrompt,
                   outcome.engineName);
    return outcome;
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
    EXPECT_TRUE(outcome.valid);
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
    EXPECT_TRUE(outcome.valid);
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
    EXPECT_TRUE(Extract(package, scratch / "out", "Agent.exe").valid);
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
        EXPECT_FALSE(outcome.valid) << c.name;
    }
}

TEST(Extraction, MissingPackageExtractsNothing) {
    const ScratchFolder scratch;
    const Outcome outcome = Extract(scratch / "none.exe", scratch / "out");
    EXPECT_FALSE(outcome.valid);
    EXPECT_EQ(outcome.engineName, "");
    EXPECT_FALSE(PathExists(scratch / "out"));
}

TEST(Extraction, RefusedNamesWriteNothingOutsideAndTellOnce) {
    const ScratchFolder scratch;
    const std::string target = scratch / "inner\\SETUP_2";
    std::vector<std::string> boxes;
    Outcome outcome;
    {
        BoxAnswerer answerer(0);
        outcome = Extract(DataPath("refused-setup.exe"), target);
        // A second package in the same process: its failures are counted, not shown.
        Extract(DataPath("refused-setup.exe"), scratch / "second");
        boxes = answerer.Seen();
    }
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.engineName, "Engine.exe*");
    EXPECT_EQ(ReadAll(target + "\\good.txt"), "inside");
    EXPECT_EQ(ReadAll(target + "\\Engine.exe"), "MZ engine");
    EXPECT_FALSE(PathExists(scratch / "inner\\evil.txt"));
    EXPECT_FALSE(PathExists("C:\\evil2.txt"));
    EXPECT_TRUE(PathExists(scratch / "second\\good.txt"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to save Extracted File!"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("C:\\evil2.txt"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Data Size: \t7 Bytes"), std::string::npos) << boxes[0];
    // Every file counts in the progress, written or refused.
    EXPECT_EQ(std::count(g_progress.begin(), g_progress.end(), ProgressCall{1, 0, 0, 0, 1}), 4);
}

TEST(Extraction, TargetThatCannotBeMadeIsToldAndTheWritesFail) {
    const ScratchFolder scratch;
    WriteAll(scratch / "plain-file", "x");
    std::vector<std::string> boxes;
    Outcome outcome;
    {
        BoxAnswerer answerer(0);
        outcome = Extract(DataPath("nested-setup.exe"), scratch / "plain-file\\SETUP_3");
        boxes = answerer.Seen();
    }
    EXPECT_TRUE(outcome.valid);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Unable to create Directory!"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("Unable to save Extracted File!"), std::string::npos) << boxes[1];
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
        std::vector<std::string> boxes;
        Outcome outcome;
        {
            BoxAnswerer answerer(1); // Cancel
            outcome = Extract(package, scratch / "out", {}, c.forcePrompt);
            boxes = answerer.Seen();
        }
        EXPECT_TRUE(outcome.valid);
        EXPECT_EQ(outcome.engineName, "") << "a cancelled prompt starts nothing";
        EXPECT_TRUE(PathExists(scratch / "out\\big.bin")) << "the first volume is extracted";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), "Next disk");
        EXPECT_NE(boxes[0].find("Please insert disk 2 of the set"), std::string::npos) << boxes[0];
        EXPECT_EQ(g_progress.back(), (ProgressCall{1, 0, 0, 0, 1}));
    }
}

TEST(Extraction, VolumeSetWaitsForTheMissingVolumeAndJoinsTheSplitFile) {
    const ScratchFolder scratch;
    const std::string package = scratch / "Setup.exe.001";
    WriteAll(package, ReadAll(DataPath("span-setup.exe.001")));
    std::vector<std::string> boxes;
    Outcome outcome;
    DWORD elapsed = 0;
    {
        BoxAnswerer answerer(0); // OK, whether the volume is there or not
        // The second volume arrives once it has been asked for twice: given up on
        // only as late as a box may take to show, so that a busy machine still sees
        // both questions.
        std::thread disc([&] {
            dialogtest::WaitUntil([&] { return answerer.Seen().size() >= 2; },
                                  dialogtest::kShowDeadlineMs);
            WriteAll(scratch / "Setup.exe.002", ReadAll(DataPath("span-setup.exe.002")));
        });
        const DWORD start = GetTickCount();
        outcome = Extract(package, scratch / "out");
        elapsed = GetTickCount() - start;
        disc.join();
        boxes = answerer.Seen();
    }
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.engineName, "Engine.exe*/S");
    ASSERT_GE(boxes.size(), 2u);
    for (const std::string& box : boxes)
        EXPECT_NE(box.find("Please insert disk 2 of the set"), std::string::npos) << box;
    // Half a second after every answer, and once more at the end.
    EXPECT_GE(elapsed, 500 * (boxes.size() + 1));
    // The file that goes on from the first volume into the second is whole.
    EXPECT_EQ(ReadAll(scratch / "out\\big.bin"), Pattern(250000));
    EXPECT_EQ(ReadAll(scratch / "out\\Docs\\Readme.txt").size(), 9000u);
    EXPECT_EQ(std::count(g_progress.begin(), g_progress.end(), ProgressCall{1, 0, 0, 0, 1}), 4 + 1)
        << "a step per file and one for the volume";
}
