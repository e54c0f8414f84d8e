// The auto-update agent made of a setup file made by stubpack: the kernel and the
// header blocks, found from its end, read as the same package.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "../../data/package/SampleSetup.h"
#include "package/AgentImage.h"
#include "package/ByteSource.h"
#include "package/FileInfo.h"
#include "package/RecordStream.h"

// Builds an agent image from a sample setup file and reads it back to check that it describes the
// same package. The setup is cut where its first file record starts, and MakeAgentImage puts a
// trailer behind that head and clears the end pointer, so the package is found from the end of the
// file. Setup and agent then go through the same readers for comparison. A second test covers a
// head too short to hold the pointer.
TEST(AgentImage, KeepsTheHeaderBlocksAndIsFoundFromItsEnd) {
    std::ifstream in(std::string(STUB_PACKAGE_DATA) + "/" + std::string(sample::kSetupFile),
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string setup = bytes.str();
    MemorySource setupSource(setup);
    const TGFileInfo setupInfo(setupSource);
    // The setup must start with a pointer that is set, or finding it zero in the agent would prove
    // nothing.
    ASSERT_NE(PackageEndPointer(setupSource), 0u);

    // Where the first file record starts, as the extraction finds it.
    TrailerPlace place;
    const TPackageTrailer trailer = ReadTrailer(setupSource, &place);
    RecordStream stream(setupSource, trailer, place);
    // Also proves that the setup has at least one record; without one, the empty stream of the
    // agent at the end would show nothing.
    ASSERT_EQ(stream.Next(), RecordStep::Record);
    const int64_t head = stream.FirstRecordOffset();
    ASSERT_GT(head, static_cast<int64_t>(trailer.packageStart));

    const std::string agent = MakeAgentImage(setup.substr(0, static_cast<size_t>(head)), trailer);
    ASSERT_EQ(agent.size(), static_cast<size_t>(head) + kTrailerSize);
    uint32_t low;
    // Copied with memcpy because the field lies at a byte offset in a char buffer, where reading
    // through a uint32_t pointer would break the aliasing rules.
    std::memcpy(&low, agent.data() + kEndPointerLowOffset, 4);
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(agent[static_cast<size_t>(head) + 69], 1)
        << "IsAutoUpdateProg, byte 69 of the trailer";

    MemorySource agentSource(agent);
    const TGFileInfo agentInfo(agentSource);
    EXPECT_TRUE(agentInfo.IsAutoUpdateProg());
    EXPECT_FALSE(setupInfo.IsAutoUpdateProg());
    // The unary plus makes a temporary value, so the reference parameters of EXPECT_EQ do not bind
    // to the trailer field itself.
    EXPECT_EQ(+agentInfo.Trailer().trailerSize, kTrailerSize);
    EXPECT_EQ(agentInfo.ConfigurationBlock(), setupInfo.ConfigurationBlock());
    EXPECT_EQ(agentInfo.LanguageBlock(), setupInfo.LanguageBlock());
    EXPECT_EQ(agentInfo.WebBlock(), setupInfo.WebBlock());
    // File count and checksum are carried over from the setup, although the agent holds no file
    // records.
    EXPECT_EQ(+agentInfo.Trailer().fileCount, +setupInfo.Trailer().fileCount);
    EXPECT_EQ(+agentInfo.Trailer().checksum, +setupInfo.Trailer().checksum);
    // No file records: the agent's records end where they start.
    TrailerPlace agentPlace;
    const TPackageTrailer agentTrailer = ReadTrailer(agentSource, &agentPlace);
    RecordStream agentStream(agentSource, agentTrailer, agentPlace);
    EXPECT_EQ(agentStream.Next(), RecordStep::End);
}

TEST(AgentImage, ShortHeadIsNotWrittenPast) {
    TPackageTrailer trailer{};
    // Two bytes are too few to hold the end pointer, so clearing it regardless would write outside
    // the head. The result must still be the head, unchanged, plus a trailer.
    const std::string agent = MakeAgentImage("MZ", trailer);
    ASSERT_EQ(agent.size(), 2 + kTrailerSize);
    EXPECT_EQ(agent.substr(0, 2), "MZ");
}
