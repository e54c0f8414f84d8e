// The package format on the real Windows API: a setup file made by stubpack, read
// through the Windows file source, gives the same descriptor as the native reading.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>

#include "../../data/package/SampleSetup.h"
#include "TestFiles.h"
#include "package/ByteSource.h"
#include "package/Checksum.h"
#include "package/FileInfoText.h"
#include "package/RecordStream.h"
#include "package/win/PackageWin.h"
#include "support/win/SystemInfo.h"

using testfiles::ReadAll;
using testfiles::WriteAll;

namespace {

std::string DataPath(std::string_view name) {
    return testfiles::HostPath(STUB_PACKAGE_DATA, name);
}

// A copy of the sample in the temporary folder, removed at the end.
struct SampleCopy {
    std::string path;
    // The tail goes behind the last byte of the sample, so the package itself stays unchanged and
    // only the file grows.
    explicit SampleCopy(const char* name, const std::string& tail = {})
        : path(TempDir(true) + name) {
        WriteAll(path, ReadAll(DataPath(sample::kSetupFile)) + tail);
    }
    // The result is ignored, so a test that has already deleted the copy itself ends without a
    // failure.
    ~SampleCopy() { DeleteFileA(path.c_str()); }
};

} // namespace

TEST(PackageWin, DescriptorEqualsTheNativeReading) {
    const TGFileInfo info(DataPath(sample::kSetupFile));
    // Both texts are compared byte for byte, since ReadAll opens the stored descriptor in binary
    // mode and line ends count too.
    EXPECT_EQ(DescribeFileInfo(info), ReadAll(DataPath(sample::kDescriptorText)));
    EXPECT_EQ(ComputePackageChecksum(DataPath(sample::kSetupFile), info.Trailer().trailerSize),
              info.Trailer().checksum);
}

TEST(PackageWin, CertificateAfterThePackageIsPassedByTheEndPointer) {
    // With 5000 more bytes behind the package, the trailer cannot be found by counting back from
    // the end of this file.
    const SampleCopy signedCopy("stub-signed-sample.exe", std::string(5000, '\x30'));
    const TGFileInfo info(signedCopy.path);
    EXPECT_EQ(DescribeFileInfo(info), ReadAll(DataPath(sample::kDescriptorText)));
    EXPECT_TRUE(
        ChecksumAccepted(ComputePackageChecksum(signedCopy.path, info.Trailer().trailerSize),
                         info.Trailer().checksum));
}

TEST(PackageWin, RecordsReadThroughTheWindowsFileSource) {
    // Declared before the stream that reads from it, so it is destroyed after the stream.
    const auto file = OpenFileSource(DataPath(sample::kSetupFile));
    ASSERT_TRUE(file->IsOpen());
    TrailerPlace place;
    const TPackageTrailer trailer = ReadTrailer(*file, &place);
    RecordStream stream(*file, trailer, place);
    for (const sample::Record& expected : sample::kRecords) {
        // Fatal on purpose: the header and body checks below mean something only when Next has
        // delivered a record.
        ASSERT_EQ(stream.Next(), RecordStep::Record) << stream.Fault();
        EXPECT_EQ(stream.Current().header.name, expected.name);
        EXPECT_EQ(stream.Current().header.engineName, expected.engineName);
        EXPECT_EQ(stream.Current().header.stamp, sample::kStamp);
        size_t size = 0;
        std::string start;
        std::string_view piece;
        // Each piece adds at most the expected length to `start`, so `start` can grow past it and
        // is cut again below. With 10 characters expected and pieces of 6 and 20 bytes, it holds
        // 6, then 16, and the comparison uses the first 10.
        while (stream.ReadBody(piece) == BodyStep::Piece) {
            if (start.size() < expected.start.size())
                start += piece.substr(0, expected.start.size());
            size += piece.size();
        }
        // The loop ends at the first step that is not a piece, whatever the cause, so the total is
        // what shows a body that stopped early.
        EXPECT_EQ(size, expected.size);
        EXPECT_EQ(start.substr(0, expected.start.size()), expected.start);
    }
    EXPECT_EQ(stream.Next(), RecordStep::End);
}

TEST(PackageWin, TheFileStaysOpenForOthersToReadWriteAndDelete) {
    const SampleCopy copy("stub-shared-sample.exe");
    // Another program is writing the file (a download in progress): it can still be read.
    HANDLE writer =
        CreateFileA(copy.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    {
        const auto source = OpenFileSource(copy.path);
        EXPECT_TRUE(source->IsOpen());
        // The descriptor is built from the source that is already open, not from the path, so this
        // reading goes through the handle opened beside the writer.
        EXPECT_EQ(TGFileInfo(*source).Trailer().fileCount, 4u);
    }
    CloseHandle(writer);
    // While it is read, others may open it for writing and delete it.
    const auto source = OpenFileSource(copy.path);
    ASSERT_TRUE(source->IsOpen());
    // Windows checks sharing in both directions: the source's handle must allow writing, and this
    // call must itself share reading because the source is reading.
    HANDLE other = CreateFileA(copy.path.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    // The source is still open here, so the deletion succeeds only if its handle shares deletion.
    EXPECT_TRUE(DeleteFileA(copy.path.c_str())) << GetLastError();
}

TEST(PackageWin, MissingFileGivesAnEmptyDescriptor) {
    const std::string missing = TempDir(true) + "stub-no-such-setup.exe";
    EXPECT_FALSE(OpenFileSource(missing)->IsOpen());
    // A path that cannot be opened must still give a usable object, one that answers with empty
    // values.
    const TGFileInfo info(missing);
    EXPECT_FALSE(info.HasPackageMagic());
    EXPECT_EQ(info.ConfigurationBlock(), "");
    EXPECT_EQ(info.RequiredSpace(ClusterSize("C:\\")), 0.0);
}

TEST(PackageWin, ClusterSizePicksTheRequiredSpace) {
    const TGFileInfo info(DataPath(sample::kSetupFile));
    const uint64_t cluster = ClusterSize(TempDir(true));
    // This also keeps zero from the next check, which it would pass, as 0 & (0 - 1) is 0.
    ASSERT_GE(cluster, 512u);
    EXPECT_EQ(cluster & (cluster - 1), 0u) << cluster; // a power of two
    int entry = 0;
    // Entry i belongs to clusters of 256 << i bytes, and the last threshold that is reached wins.
    // A cluster of 4096 bytes gives entry 4 if the table is that long; larger clusters than the
    // table covers stay at its last entry.
    for (int i = 1; i < kRequiredSizeCount; ++i)
        if (cluster >= (uint64_t{256} << i)) entry = i;
    // The unary plus makes a temporary value, so EXPECT_EQ binds its references to that and not to
    // the trailer's own storage.
    EXPECT_EQ(info.RequiredSpace(cluster), +info.Trailer().requiredSizes[entry]);
    // A drive that does not exist: no cluster size, the exact sum.
    EXPECT_EQ(ClusterSize("Q:\\"), 0u);
    EXPECT_EQ(info.RequiredSpace(ClusterSize("Q:\\")), +info.Trailer().requiredSizes[0]);
}

TEST(PackageWin, SettingsFileLiesBesideTheProgram) {
    const TGFileInfo info(DataPath(sample::kSetupFile));
    // The expected folder is that of the running test program, although the package was read from
    // the data folder.
    EXPECT_EQ(SettingsFilePath(info), ExeDir(true) + "Sample.original");
}
