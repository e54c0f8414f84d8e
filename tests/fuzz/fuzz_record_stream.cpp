// Records of any shape. The first byte picks the header-block count and the form of
// the rest: raw record bytes, or a list of records that this target frames and
// compresses itself (then damages at a chosen byte), so that the inflate path and the
// header rules are reached as often as the framing.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "package/RecordStream.h"
#include "package/SafeName.h"

namespace {

void AppendU32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

// Each record: a flags byte, a length byte, that many content bytes. Flags bit 0:
// compress; bit 1: damage the compressed bytes at the position in the length byte;
// bit 2: declare one byte more than there is.
std::string BuildRecords(std::string_view recipe) {
    std::string records;
    size_t at = 0;
    while (at + 2 <= recipe.size()) {
        const unsigned char flags = static_cast<unsigned char>(recipe[at]);
        const size_t length = static_cast<unsigned char>(recipe[at + 1]);
        at += 2;
        std::string content(recipe.substr(at, length));
        at += content.size();
        std::string stored = content;
        if (flags & 1) {
            uLongf packedSize = compressBound(static_cast<uLong>(content.size()));
            stored.assign(packedSize, '\0');
            compress2(reinterpret_cast<Bytef*>(stored.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(content.data()),
                      static_cast<uLong>(content.size()), 6);
            stored.resize(packedSize);
            if (flags & 2) stored[length % stored.size()] ^= static_cast<char>(flags);
        }
        const int32_t declared = static_cast<int32_t>(stored.size() + ((flags & 4) ? 1 : 0));
        AppendU32(records, static_cast<uint32_t>((flags & 1) ? declared : -declared));
        records += stored;
    }
    return records;
}

// The rules of a safe name, checked by splitting the name independently.
void CheckSafeName(std::string_view name) {
    if (!IsSafeRecordName(name)) return;
    FUZZ_CHECK(!name.empty() && name.find(':') == std::string_view::npos);
    FUZZ_CHECK(name[0] != '\\' && name[0] != '/');
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            const std::string_view component = name.substr(start, i - start);
            FUZZ_CHECK(component != "." && component != "..");
            start = i + 1;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t headerBlocks = data[0] & 3;
    const std::string_view rest = AsText(data + 1, size - 1);
    const std::string records = (data[0] & 4) ? BuildRecords(rest) : std::string(rest);

    MemorySource source(records);
    RecordStream stream(source, 0, static_cast<int64_t>(records.size()), headerBlocks);
    int pieces = 0;
    stream.SetPieceHook([](void* count) { ++*static_cast<int*>(count); }, &pieces);
    RecordStep step;
    int64_t files = 0;
    while ((step = stream.Next()) == RecordStep::Record) {
        ++files;
        const RecordInfo& record = stream.Current();
        FUZZ_CHECK(!record.headerText.empty());
        FUZZ_CHECK(record.headerText.find('\0') == std::string::npos);
        FUZZ_CHECK(record.headerText.size() <= RecordStream::kMaxHeaderSize);
        CheckSafeName(record.header.name);
        if (!record.header.engineName.empty())
            FUZZ_CHECK(record.header.engineName.find('*') != std::string::npos);
        std::string_view piece;
        while (stream.ReadBody(piece) == BodyStep::Piece)
            FUZZ_CHECK(!piece.empty() && piece.size() <= RecordStream::kPieceSize);
    }
    FUZZ_CHECK(files <= stream.RecordsRead());
    FUZZ_CHECK(step == RecordStep::End ? stream.Fault().empty() : !stream.Fault().empty());
    // Every record costs at least its four length bytes, so the walk ends.
    FUZZ_CHECK(stream.RecordsRead() <= static_cast<int64_t>(records.size() / 4 + 1));
    return 0;
}
