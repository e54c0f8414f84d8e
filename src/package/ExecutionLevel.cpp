#include "package/ExecutionLevel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kManifestType = 24;
constexpr uint32_t kProcessManifestId = 1;
constexpr uint32_t kSubdirectory = 0x80000000u;
constexpr uint32_t kFirstEntry = 0xFFFFFFFFu;
constexpr std::string_view kTag = "<requestedExecutionLevel";
constexpr std::string_view kLevel = "level=\"";

// A program's bytes, read as little-endian words at 64-bit offsets (sums of 32-bit
// fields must not wrap in a 32-bit process); what lies beyond the end reads as 0.
class Image {
  public:
    explicit Image(std::string_view bytes) : bytes_(bytes) {}

    uint32_t Word(uint64_t at) const {
        uint32_t value = 0;
        if (at <= bytes_.size() && bytes_.size() - at >= 4)
            std::memcpy(&value, bytes_.data() + at, 4);
        return value;
    }
    // A 16-bit field; every one read here has more header bytes after it.
    uint32_t Half(uint64_t at) const { return Word(at) & 0xFFFF; }

    // The file offset of an address of the loaded program, when a section's bytes in
    // the file hold it; 0 otherwise (no section starts at offset 0).
    uint64_t FileOffsetOf(uint32_t rva) const {
        for (uint32_t i = 0; i < sectionCount_; ++i) {
            const uint64_t header = sectionTable_ + 40 * uint64_t{i};
            const uint32_t address = Word(header + 12);
            if (rva >= address && rva - address < Word(header + 16))
                return Word(header + 20) + uint64_t{rva - address};
        }
        return 0;
    }

    // The resource directory's place in the file; 0 when there is none.
    uint64_t ResourceRoot() {
        if (Half(0) != 0x5A4D) return 0; // "MZ"
        const uint64_t pe = Word(0x3C);
        if (Word(pe) != 0x4550) return 0; // "PE\0\0"
        const uint64_t optional = pe + 24;
        sectionCount_ = Half(pe + 6);
        sectionTable_ = optional + Half(pe + 20);
        // The data directories follow the optional header's fixed fields: 96 bytes of
        // them in PE32, 112 in PE32+; the resource directory is their third entry.
        return FileOffsetOf(Word(optional + (Half(optional) == 0x20B ? 112 : 96) + 16));
    }

    // The target of the entry `id` (or of the first entry) of the resource directory
    // at `directory` bytes into the resource section; 0 when there is none.
    uint32_t EntryTarget(uint64_t root, uint32_t directory, uint32_t id) const {
        const uint64_t at = root + directory;
        const uint32_t count = Half(at + 12) + Half(at + 14);
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t entry = at + 16 + 8 * uint64_t{i};
            if (id == kFirstEntry || Word(entry) == id) return Word(entry + 4);
        }
        return 0;
    }

    uint64_t Size() const { return bytes_.size(); }

  private:
    std::string_view bytes_;
    uint64_t sectionTable_ = 0;
    uint32_t sectionCount_ = 0;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next requestedExecutionLevel tag from `from` on, not a longer name that starts
// alike.
size_t FindTag(std::string_view manifest, size_t from) {
    for (;; ++from) {
        from = manifest.find(kTag, from);
        if (from == std::string_view::npos) return from;
        const size_t next = from + kTag.size();
        if (next < manifest.size() &&
            (IsBlank(manifest[next]) || manifest[next] == '/' || manifest[next] == '>'))
            return from;
    }
}

} // namespace

ByteSpan FindProcessManifest(std::string_view bytes) {
    Image image(bytes);
    const uint64_t root = image.ResourceRoot();
    if (root == 0) return {};
    // Type, name, language: a directory for each, the language's entry a data entry.
    const uint32_t names = image.EntryTarget(root, 0, kManifestType);
    if (!(names & kSubdirectory)) return {};
    const uint32_t languages = image.EntryTarget(root, names & ~kSubdirectory, kProcessManifestId);
    if (!(languages & kSubdirectory)) return {};
    const uint32_t data = image.EntryTarget(root, languages & ~kSubdirectory, kFirstEntry);
    if (data == 0 || (data & kSubdirectory)) return {};
    const uint64_t start = image.FileOffsetOf(image.Word(root + data));
    const uint32_t size = image.Word(root + data + 4);
    if (start == 0 || start > image.Size() || image.Size() - start < size) return {};
    return {static_cast<size_t>(start), size};
}

LevelField FindLevelField(std::string_view image) {
    LevelField field;
    const ByteSpan span = FindProcessManifest(image);
    if (span.size == 0) return field;
    const std::string_view manifest = image.substr(span.offset, span.size);
    const size_t tag = FindTag(manifest, 0);
    field.status = LevelFieldStatus::NoTag;
    if (tag == std::string_view::npos) return field;
    field.status = LevelFieldStatus::SeveralTags;
    if (FindTag(manifest, tag + 1) != std::string_view::npos) return field;
    field.status = LevelFieldStatus::NoLevel;
    const size_t close = std::min(manifest.find('>', tag), manifest.size());
    const size_t level = manifest.find(kLevel, tag);
    if (level >= close || !IsBlank(manifest[level - 1])) return field;
    const size_t value = level + kLevel.size();
    const size_t quote = manifest.find('"', value);
    if (quote >= close) return field;
    size_t end = quote + 1;
    while (end < close && IsBlank(manifest[end]))
        ++end;
    // Another attribute after the blanks keeps one of them.
    if (end < close && manifest[end] != '/' && end > quote + 1) --end;
    field.status = LevelFieldStatus::Found;
    field.offset = span.offset + level;
    field.room = end - level;
    field.level = manifest.substr(value, quote - value);
    return field;
}

bool SetExecutionLevel(std::string& image, std::string_view level) {
    const LevelField field = FindLevelField(image);
    const size_t size = kLevel.size() + level.size() + 1;
    if (field.status != LevelFieldStatus::Found || size > field.room) return false;
    char* at = image.data() + field.offset;
    std::memset(at, ' ', field.room);
    std::memcpy(at, kLevel.data(), kLevel.size());
    std::memcpy(at + kLevel.size(), level.data(), level.size());
    at[size - 1] = '"';
    return true;
}
