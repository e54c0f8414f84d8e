// The execution level in a program's manifest: the manifest found through the resource
// directory of PE32 and PE32+ programs laid out by hand, the level field in the
// manifest's text, and the level written over it in the same bytes, as stubpack writes
// a setup file's level and the kernel gives its agent asInvoker.
#include <gtest/gtest.h>

#include <string>

#include "PackageBytes.h"
#include "package/AgentImage.h"
#include "package/ExecutionLevel.h"

namespace {

using testbytes::PutU32;

constexpr size_t kSectionStart = 0x400;
constexpr uint32_t kSectionAddress = 0x1000;
constexpr size_t kManifestInSection = 0x58;

void PutU16(std::string& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<char>(value);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

struct ProgramShape {
    bool pe32plus = true;
    uint32_t type = 24;    // the resource's type
    uint32_t name = 1;     // and its id
    bool resources = true; // a resource directory in the data directories
    uint32_t manifestAddress = kSectionAddress + kManifestInSection;
};

// "MZ", the PE header at 256, one section (.rsrc) at file offset 0x400 whose resource
// directory holds one resource, `manifest`, at 0x458.
std::string Program(const std::string& manifest, const ProgramShape& shape = {}) {
    const size_t pe = 256;
    const size_t optional = pe + 24;
    const uint16_t optionalSize = shape.pe32plus ? 240 : 224;
    const size_t table = optional + optionalSize;
    std::string bytes(kSectionStart + kManifestInSection, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutU32(bytes, 0x3C, pe);
    bytes.replace(pe, 4, std::string("PE\0\0", 4));
    PutU16(bytes, pe + 6, 1);
    PutU16(bytes, pe + 20, optionalSize);
    PutU16(bytes, optional, shape.pe32plus ? 0x20B : 0x10B);
    const size_t resourceEntry = optional + (shape.pe32plus ? 112 : 96) + 16;
    if (shape.resources) PutU32(bytes, resourceEntry, kSectionAddress);
    PutU32(bytes, resourceEntry + 4, 0x100);
    bytes.replace(table, 5, ".rsrc");
    const uint32_t sectionSize = static_cast<uint32_t>(kManifestInSection + manifest.size());
    PutU32(bytes, table + 8, sectionSize);
    PutU32(bytes, table + 12, kSectionAddress);
    PutU32(bytes, table + 16, sectionSize);
    PutU32(bytes, table + 20, kSectionStart);
    // Type, name and language directories of one entry each, then the data entry.
    const size_t root = kSectionStart;
    const uint32_t ids[] = {shape.type, shape.name, 1033};
    for (size_t level = 0; level < 3; ++level) {
        const size_t directory = root + 0x18 * level;
        PutU16(bytes, directory + 14, 1);
        PutU32(bytes, directory + 16, ids[level]);
        PutU32(bytes, directory + 20,
               static_cast<uint32_t>(0x18 * (level + 1)) | (level < 2 ? 0x80000000u : 0));
    }
    PutU32(bytes, root + 0x48, shape.manifestAddress);
    PutU32(bytes, root + 0x4C, static_cast<uint32_t>(manifest.size()));
    return bytes + manifest;
}

// A manifest around a requestedExecutionLevel tag of `tag` (after its name).
std::string Manifest(const std::string& tag) {
    return "<?xml version=\"1.0\"?><assembly><trustInfo><security><requestedPrivileges>"
           "<requestedExecutionLevel" +
           tag + "</requestedPrivileges></security></trustInfo></assembly>";
}

// The kernel's tag: the level last, blanks for the longest level after it.
const std::string kKernelTag = " uiAccess=\"false\" level=\"asInvoker\"           />";

std::string ManifestOf(const std::string& image) {
    const ByteSpan span = FindProcessManifest(image);
    return image.substr(span.offset, span.size);
}

TEST(ExecutionLevel, ManifestIsFoundThroughTheResourceDirectory) {
    const std::string manifest = Manifest(kKernelTag);
    for (bool pe32plus : {false, true}) {
        const std::string image = Program(manifest, {.pe32plus = pe32plus});
        const ByteSpan span = FindProcessManifest(image);
        EXPECT_EQ(span.offset, kSectionStart + kManifestInSection) << pe32plus;
        EXPECT_EQ(span.size, manifest.size()) << pe32plus;
    }
    // A PE32 program read with the PE32+ layout would find no resource directory.
    std::string pe32 = Program(manifest, {.pe32plus = false});
    PutU16(pe32, 256 + 24, 0x20B);
    EXPECT_EQ(FindProcessManifest(pe32).size, 0u);

    struct Case {
        const char* what;
        std::string image;
    };
    std::string noMz = Program(manifest);
    noMz[0] = 'N';
    std::string noPe = Program(manifest);
    noPe[257] = 'X';
    const std::string whole = Program(manifest);
    const Case none[] = {
        {"no MZ", noMz},
        {"no PE signature", noPe},
        {"no resource directory", Program(manifest, {.resources = false})},
        {"no manifest type (an icon)", Program(manifest, {.type = 3})},
        {"a DLL's manifest (id 2)", Program(manifest, {.name = 2})},
        {"the manifest in no section", Program(manifest, {.manifestAddress = 0x9000})},
        {"the manifest cut short", whole.substr(0, whole.size() - 1)},
        {"only the headers", whole.substr(0, kSectionStart + 0x20)},
        {"empty", ""},
    };
    for (const Case& c : none)
        EXPECT_EQ(FindProcessManifest(c.image).size, 0u) << c.what;
}

TEST(ExecutionLevel, FieldIsTheOneLevelAttributeAndTheBlanksItMayTake) {
    struct Case {
        const char* what;
        std::string manifest;
        LevelFieldStatus status;
        size_t room;
        std::string level;
    };
    const Case cases[] = {
        {"the kernel's", Manifest(kKernelTag), LevelFieldStatus::Found, 28, "asInvoker"},
        {"without blanks", Manifest(" level=\"asInvoker\" uiAccess=\"false\"/>"),
         LevelFieldStatus::Found, 17, "asInvoker"},
        // One blank stays between the level and the attribute after it.
        {"blanks before another attribute",
         Manifest(" level=\"asInvoker\"    uiAccess=\"false\"/>"), LevelFieldStatus::Found, 20,
         "asInvoker"},
        {"on lines of their own",
         Manifest("\n  level=\"highestAvailable\"\n  uiAccess=\"false\" />"),
         LevelFieldStatus::Found, 26, "highestAvailable"},
        {"last before \">\"",
         Manifest(" level=\"requireAdministrator\"></requestedExecutionLevel>"),
         LevelFieldStatus::Found, 28, "requireAdministrator"},
        {"no tag", "<assembly></assembly>", LevelFieldStatus::NoTag, 0, ""},
        {"a longer name", Manifest("Trust level=\"asInvoker\"/>"), LevelFieldStatus::NoTag, 0, ""},
        {"two tags",
         Manifest(" level=\"asInvoker\"/><requestedExecutionLevel level=\"asInvoker\"/>"),
         LevelFieldStatus::SeveralTags, 0, ""},
        {"one tag and a longer name", Manifest(" level=\"asInvoker\"/><requestedExecutionLevels/>"),
         LevelFieldStatus::Found, 17, "asInvoker"},
        {"no level", Manifest(" uiAccess=\"false\"/>"), LevelFieldStatus::NoLevel, 0, ""},
        {"a level of another attribute", Manifest(" xlevel=\"asInvoker\"/>"),
         LevelFieldStatus::NoLevel, 0, ""},
        {"a level after the tag", Manifest("/><x level=\"asInvoker\"/>"), LevelFieldStatus::NoLevel,
         0, ""},
        {"no closing quote", Manifest(" level=\"asInvoker/>"), LevelFieldStatus::NoLevel, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string image = Program(c.manifest);
        const LevelField field = FindLevelField(image);
        EXPECT_EQ(field.status, c.status) << c.what;
        EXPECT_EQ(field.room, c.room) << c.what;
        EXPECT_EQ(field.level, c.level) << c.what;
        if (field.status == LevelFieldStatus::Found) {
            EXPECT_EQ(image.compare(field.offset, 7, "level=\""), 0) << c.what;
        }
    }
    EXPECT_EQ(FindLevelField("MZ").status, LevelFieldStatus::NoManifest);
}

TEST(ExecutionLevel, LevelIsWrittenInTheSameBytes) {
    struct Case {
        std::string tag;
        std::string_view level;
        std::string written; // the tag afterwards; empty when the level does not fit
    };
    const Case cases[] = {
        {kKernelTag, kRequireAdministrator, " uiAccess=\"false\" level=\"requireAdministrator\"/>"},
        {kKernelTag, kHighestAvailable, " uiAccess=\"false\" level=\"highestAvailable\"    />"},
        {kKernelTag, kAsInvoker, kKernelTag},
        {" uiAccess=\"false\" level=\"requireAdministrator\"/>", kAsInvoker, kKernelTag},
        {" level=\"asInvoker\"        uiAccess=\"false\"/>", kHighestAvailable,
         " level=\"highestAvailable\" uiAccess=\"false\"/>"},
        {" level=\"asInvoker\"           uiAccess=\"false\"/>", kRequireAdministrator, ""},
        {" level=\"asInvoker\"/>", kHighestAvailable, ""},
        {" uiAccess=\"false\"/>", kAsInvoker, ""},
    };
    for (const Case& c : cases) {
        std::string image = Program(Manifest(c.tag));
        const std::string before = image;
        const bool fits = !c.written.empty();
        EXPECT_EQ(SetExecutionLevel(image, c.level), fits) << c.tag << " " << c.level;
        EXPECT_EQ(ManifestOf(image), fits ? Manifest(c.written) : Manifest(c.tag))
            << c.tag << " " << c.level;
        // Nothing outside the manifest changes.
        EXPECT_EQ(image.substr(0, kSectionStart + kManifestInSection),
                  before.substr(0, kSectionStart + kManifestInSection));
    }
}

TEST(ExecutionLevel, AgentOfASetupFileAsksForTheInvokersRights) {
    std::string head = Program(Manifest(kKernelTag));
    ASSERT_TRUE(SetExecutionLevel(head, kRequireAdministrator));
    TPackageTrailer trailer{};
    const std::string agent = MakeAgentImage(head, trailer);
    EXPECT_EQ(FindLevelField(agent).level, kAsInvoker);
    EXPECT_EQ(ManifestOf(agent), Manifest(kKernelTag));
    EXPECT_EQ(agent.size(), head.size() + kTrailerSize);
    // Another builder's kernel: its level becomes asInvoker where that fits, and a
    // manifest without a level is kept.
    const std::string other = Program(Manifest(" level=\"requireAdministrator\"/>"));
    EXPECT_EQ(ManifestOf(MakeAgentImage(other, trailer)),
              Manifest(" level=\"asInvoker\"           />"));
    const std::string noLevel = Program(Manifest(" uiAccess=\"false\"/>"));
    EXPECT_EQ(ManifestOf(MakeAgentImage(noLevel, trailer)), ManifestOf(noLevel));
}

} // namespace
