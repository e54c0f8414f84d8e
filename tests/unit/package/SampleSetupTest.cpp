// A setup file made by stubpack, read natively by file name: its descriptor gives the
// account stored beside it (the Windows tests compare their reading with the same
// text), and its records the files it was made from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../data/package/SampleSetup.h"
#include "package/ByteSource.h"
#include "package/Checksum.h"
#include "package/FileInfoText.h"
#include "package/RecordStream.h"

namespace {

std::string DataPath(std::string_view name) {
    return std::string(STUB_PACKAGE_DATA) + "/" + std::string(name);
}

} // namespace

TEST(SampleSetup, DescriptorMatchesTheStoredAccount) {
    std::ifstream file(DataPath(sample::kDescriptorText), std::ios::binary);
    std::stringstream expected;
    expected << file.rdbuf();
    const TGFileInfo info(DataPath(sample::kSetupFile));
    EXPECT_EQ(DescribeFileInfo(info), expected.str());
    EXPECT_EQ(ComputePackageChecksum(DataPath(sample::kSetupFile), info.Trailer().trailerSize),
              info.Trailer().checksum);
}

TEST(SampleSetup, RecordsAreTheFilesItWasMadeFrom) {
    const auto file = OpenFileSource(DataPath(sample::kSetupFile));
    TrailerPlace place;
    const TPackageTrailer trailer = ReadTrailer(*file, &place);
    RecordStream stream(*file, trailer, place);
    for (const sample::Record& expected : sample::kRecords) {
        ASSERT_EQ(stream.Next(), RecordStep::Record) << stream.Fault();
        EXPECT_EQ(stream.Current().header.name, expected.name);
        EXPECT_EQ(stream.Current().header.engineName, expected.engineName);
        EXPECT_EQ(stream.Current().header.stamp, sample::kStamp);
        std::string body;
        std::string_view piece;
        while (stream.ReadBody(piece) == BodyStep::Piece)
            body += piece;
        EXPECT_EQ(body.size(), expected.size);
        EXPECT_EQ(body.substr(0, expected.start.size()), expected.start);
    }
    EXPECT_EQ(stream.Next(), RecordStep::End);
}
