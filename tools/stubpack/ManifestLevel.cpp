#include "ManifestLevel.h"

#include "package/ExecutionLevel.h"
#include "support/TextSearch.h"

namespace {

constexpr std::string_view kLevels[] = {kAsInvoker, kHighestAvailable, kRequireAdministrator};

// The systems a manifest may name by their compatibility ids.
struct NamedSystem {
    const char* id; // upper case
    const char* name;
};
constexpr NamedSystem kSystems[] = {
    {"{E2011457-1546-43C5-A5FE-008DEEE3D3F0}", "Vista"},
    {"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}", "7"},
    {"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}", "8"},
    {"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}", "8.1"},
    {"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}", "10 and 11"},
};

// The tag (from "<" to ">") around the text at `at`; empty when there is none.
std::string_view TagAround(std::string_view text, size_t at) {
    const size_t open = text.rfind('<', at);
    const size_t close = text.find('>', at);
    if (open == std::string_view::npos || close == std::string_view::npos) return {};
    return text.substr(open, close + 1 - open);
}

bool BringsCommonControls6(std::string_view manifest) {
    const size_t name = manifest.find("\"Microsoft.Windows.Common-Controls\"");
    return name != std::string_view::npos &&
           TagAround(manifest, name).find(" version=\"6.") != std::string_view::npos;
}

bool IsLongPathAware(std::string_view manifest) {
    const size_t element = manifest.find("longPathAware");
    const size_t start = manifest.find('>', element);
    if (element == std::string_view::npos || start == std::string_view::npos) return false;
    const size_t end = manifest.find('<', start);
    return UpperCaseAscii(Trim(manifest.substr(start + 1, end - start - 1))) == "TRUE";
}

std::string SupportedSystems(std::string_view manifest) {
    const std::string upper = UpperCaseAscii(manifest);
    std::string names;
    for (const NamedSystem& system : kSystems)
        if (upper.find(system.id) != std::string::npos)
            names += std::string(names.empty() ? "Windows " : ", ") + system.name;
    return names.empty() ? "none named" : names;
}

std::string LevelText(const LevelField& field) {
    switch (field.status) {
    case LevelFieldStatus::Found:
        return std::string(field.level);
    case LevelFieldStatus::NoTag:
        return "none (the invoker's rights; Windows may still ask for elevation when the "
               "file's name looks like a setup program's)";
    case LevelFieldStatus::SeveralTags:
        return "unclear (more than one requestedExecutionLevel tag)";
    default:
        return "unclear (a requestedExecutionLevel tag without level=\"...\")";
    }
}

} // namespace

Outcome ExecutionLevelOption(const Options& options, std::string& level) {
    level.clear();
    if (!options.Has("--execution-level")) return std::nullopt;
    const std::string given = options.Value("--execution-level");
    for (std::string_view known : kLevels)
        if (UpperCaseAscii(given) == UpperCaseAscii(known)) level = known;
    if (level.empty())
        return UsageError(options.Where("--execution-level") +
                          "asInvoker, highestAvailable or requireAdministrator, not \"" + given +
                          "\"");
    if (options.Has("--auto-update-prog") && level != kAsInvoker)
        return UsageError(options.Where("--execution-level") +
                          "an agent (--auto-update-prog) starts with every session of its user "
                          "and must not ask for elevation: it keeps asInvoker");
    return std::nullopt;
}

Outcome SetStubExecutionLevel(const std::string& stubPath, std::string& stub,
                              const std::string& level) {
    const LevelField field = FindLevelField(stub);
    const std::string cannot = stubPath + ": cannot set the execution level " + level + ": ";
    switch (field.status) {
    case LevelFieldStatus::NoManifest:
        return UsageError(cannot + "its resource directory holds no application manifest "
                                   "(resource 24/1)");
    case LevelFieldStatus::NoTag:
        return UsageError(cannot + "its manifest has no requestedExecutionLevel tag");
    case LevelFieldStatus::SeveralTags:
        return UsageError(cannot + "its manifest has more than one requestedExecutionLevel tag");
    case LevelFieldStatus::NoLevel:
        return UsageError(cannot + "its requestedExecutionLevel tag has no level=\"...\"");
    case LevelFieldStatus::Found:
        break;
    }
    if (!SetExecutionLevel(stub, level))
        return UsageError(cannot + "its manifest has room for " + std::to_string(field.room) +
                          " bytes of level=\"...\" only (the kernel's manifest keeps blanks "
                          "after its level, enough for every level)");
    return std::nullopt;
}

std::string DescribeManifest(std::string_view image) {
    const ByteSpan span = FindProcessManifest(image);
    if (span.size == 0)
        return "manifest: none (no resource 24/1: Common Controls 5; Windows may ask for "
               "elevation when the file's name looks like a setup program's)\n";
    const std::string_view manifest = image.substr(span.offset, span.size);
    auto yesNo = [](bool yes) { return yes ? "yes" : "no"; };
    return "manifest: " + std::to_string(span.size) + " bytes (resource 24/1)\n" +
           "execution level: " + LevelText(FindLevelField(image)) + "\n" +
           "Common Controls 6: " + yesNo(BringsCommonControls6(manifest)) + "\n" +
           "long-path aware: " + yesNo(IsLongPathAware(manifest)) + "\n" +
           "supported systems: " + SupportedSystems(manifest) + "\n";
}
