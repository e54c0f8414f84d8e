// Any bytes as a setup file: the trailer, the end pointer, the descriptor, the
// checksum, and the walk of its records when the magic is right.
#include <cstdint>

#include "FuzzCheck.h"
#include "package/Checksum.h"
#include "package/FileInfo.h"
#include "package/RecordStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource file(AsText(data, size));
    const TGFileInfo info(file);
    // Blocks never hold more than the file.
    FUZZ_CHECK(info.LanguageBlock().size() + info.ConfigurationBlock().size() +
                   info.WebBlock().size() <=
               3 * size);
    FUZZ_CHECK(info.Trailer().headerBlockCount != 0);
    FUZZ_CHECK(info.Trailer().trailerSize <= kTrailerSize);
    (void)info.RequiredSpace(4096);
    (void)info.SettingsFileName();
    (void)info.PackageToken();
    (void)info.SameWebToken(info);
    (void)ComputePackageChecksum(file, info.Trailer().trailerSize);

    TrailerPlace place;
    const TPackageTrailer trailer = ReadTrailer(file, &place);
    if (trailer.magic != kPackageMagic) return 0;
    RecordStream stream(file, trailer, place);
    size_t bodyBytes = 0;
    while (stream.Next() == RecordStep::Record) {
        std::string_view piece;
        while (stream.ReadBody(piece) == BodyStep::Piece) {
            FUZZ_CHECK(!piece.empty() && piece.size() <= RecordStream::kPieceSize);
            bodyBytes += piece.size();
        }
    }
    // zlib cannot expand more than about 1032:1.
    FUZZ_CHECK(bodyBytes <= 1100 * size + RecordStream::kPieceSize);
    return 0;
}
