#include "paths/ResolveDots.h"

#include <vector>

#include "support/CodePage.h"
#include "support/Lists.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

// What a byte of a path is. A byte after a lead byte belongs to its character.
enum ByteKind : char { kPartOfDoubleByte, kSingle, kSeparator };

// A path with "/" read as "\\", and the kind of each byte (a byte a kind, as in
// PathText.cpp).
struct PathChars {
    std::string text;
    std::string kind;
    bool Separator(size_t i) const { return i < kind.size() && kind[i] == kSeparator; }
    bool Single(size_t i) const { return i < kind.size() && kind[i] != kPartOfDoubleByte; }
};

PathChars ReadPath(std::string_view path) {
    PathChars p{std::string(path), std::string(path.size(), kPartOfDoubleByte)};
    for (size_t i = 0; i < path.size();) {
        if (IsLeadByte(static_cast<unsigned char>(path[i]))) {
            i += 2;
            continue;
        }
        if (path[i] == '/') p.text[i] = '\\';
        p.kind[i] = p.text[i] == '\\' ? kSeparator : kSingle;
        ++i;
    }
    return p;
}

enum class RootKind { Device, Network, Drive, DriveRelative, Rooted, Relative };

// Where a path's root ends and what kind it is; the steps follow it. A network root
// also tells where its server name ends and its share name begins.
struct Root {
    RootKind kind;
    size_t end;
    size_t serverEnd = 0;
    size_t shareBegin = 0;
};

Root FindRoot(const PathChars& p) {
    const size_t n = p.text.size();
    auto sep = [&](size_t i) { return p.Separator(i); };
    if (sep(0) && sep(1)) {
        if (p.Single(2) && (p.text[2] == '.' || p.text[2] == '?') && sep(3))
            return {RootKind::Device, 4};
        // "\\server\share": each name up to the next separator.
        Root root{RootKind::Network, 2};
        while (root.end < n && !sep(root.end))
            ++root.end;
        root.serverEnd = root.end;
        while (sep(root.end))
            ++root.end;
        root.shareBegin = root.end;
        while (root.end < n && !sep(root.end))
            ++root.end;
        return root;
    }
    if (sep(0)) return {RootKind::Rooted, 1};
    if (p.Single(0) && p.Single(1) && p.text[1] == ':')
        return {sep(2) ? RootKind::Drive : RootKind::DriveRelative, sep(2) ? 3u : 2u};
    return {RootKind::Relative, 0};
}

// A path being built: its root text and its steps.
struct Steps {
    std::string root;
    bool rootEndsWithSeparator = false;
    std::vector<std::string> steps;
};

// The root of `p`, a network root written with one separator between its names (so
// that a result reads back with the same root).
void TakeRoot(Steps& into, const PathChars& p, const Root& root) {
    const std::string_view text = p.text;
    if (root.kind == RootKind::Network) {
        into.root = text.substr(0, root.serverEnd);
        if (root.shareBegin < root.end)
            Append(into.root, '\\', text.substr(root.shareBegin, root.end - root.shareBegin));
        into.rootEndsWithSeparator = false;
        return;
    }
    into.root = text.substr(0, root.end);
    into.rootEndsWithSeparator = root.end > 0 && p.Separator(root.end - 1);
}

void AddSteps(Steps& into, const PathChars& p, size_t from) {
    const size_t n = p.text.size();
    for (size_t i = from; i < n;) {
        size_t end = i;
        while (end < n && !p.Separator(end))
            ++end;
        const std::string_view text = p.text;
        const std::string_view step = text.substr(i, end - i);
        if (step == "..") {
            if (!into.steps.empty()) into.steps.pop_back();
        } else if (!step.empty() && step != ".") {
            into.steps.emplace_back(text.substr(i, end - i));
        }
        i = end + 1;
    }
}

void TakeDriveRoot(Steps& into, char drive) {
    into.root = {drive, ':', '\\'};
    into.rootEndsWithSeparator = true;
}

// The current folder as a base: its root and its steps. A folder without a root of
// its own keeps "\" for a rooted path, so that the result reads back the same.
Steps CurrentBase(std::string_view currentFolder, bool forRootedPath) {
    const PathChars c = ReadPath(currentFolder);
    const Root root = FindRoot(c);
    Steps base;
    switch (root.kind) {
    case RootKind::DriveRelative:
        TakeDriveRoot(base, c.text[0]);
        break;
    case RootKind::Relative:
        if (forRootedPath) {
            base.root = "\\";
            base.rootEndsWithSeparator = true;
        }
        break;
    default:
        TakeRoot(base, c, root);
    }
    if (!forRootedPath) AddSteps(base, c, root.end);
    return base;
}

} // namespace

bool HasDotSteps(std::string_view text) {
    return text.find("\\..") != std::string_view::npos ||
           text.find("..\\") != std::string_view::npos;
}

std::string FullPathOf(std::string_view path, std::string_view currentFolder) {
    const PathChars p = ReadPath(path);
    const Root root = FindRoot(p);
    Steps full;
    switch (root.kind) {
    case RootKind::Device:
    case RootKind::Network:
    case RootKind::Drive:
        TakeRoot(full, p, root);
        break;
    case RootKind::Rooted:
        full = CurrentBase(currentFolder, true);
        break;
    case RootKind::DriveRelative: {
        // The current folder is the drive's only when it is on the same drive.
        const PathChars c = ReadPath(currentFolder);
        const Root current = FindRoot(c);
        const bool sameDrive =
            (current.kind == RootKind::Drive || current.kind == RootKind::DriveRelative) &&
            UpperAscii(c.text[0]) == UpperAscii(p.text[0]);
        if (sameDrive)
            full = CurrentBase(currentFolder, false);
        else
            TakeDriveRoot(full, p.text[0]);
        break;
    }
    case RootKind::Relative:
        full = CurrentBase(currentFolder, false);
        break;
    }
    AddSteps(full, p, root.end);

    std::string result = full.root;
    for (size_t i = 0; i < full.steps.size(); ++i) {
        if (i > 0 || (!full.root.empty() && !full.rootEndsWithSeparator)) result += '\\';
        result += full.steps[i];
    }
    const bool endsWithSeparator = !p.text.empty() && p.Separator(p.text.size() - 1);
    if (endsWithSeparator && !full.steps.empty()) result += '\\';
    return result;
}

std::string ResolveDots(std::string_view text, std::string_view currentFolder) {
    if (!HasDotSteps(text)) return std::string(text);
    std::string result(text);
    const int count = (text[0] == ',' || text[0] == '|') ? ListCount(text) : 0;
    if (count == 0) return FullPathOf(text, currentFolder);
    for (int i = 0; i < count; ++i) {
        const std::string field = ListItem(result, i);
        if (HasDotSteps(field)) SetListItem(result, i, FullPathOf(field, currentFolder));
    }
    return result;
}
