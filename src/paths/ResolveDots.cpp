#include "paths/ResolveDots.h"

#include "support/CodePage.h"
#include "support/Lists.h"
#include "support/TextSearch.h"

namespace {

// What a byte of a path is. A byte after a lead byte belongs to its character.
enum ByteKind : char { kPartOfDoubleByte, kSingle, kSeparator };

// A path with "/" read as "\\", and the kind of each byte (a byte a kind, as in
// PathText.cpp).
struct PathChars {
    std::string text;
    std::string kind;
    bool endsInLoneLeadByte = false; // a lead byte without its second byte
    bool Separator(size_t i) const { return i < kind.size() && kind[i] == kSeparator; }
    bool Single(size_t i) const { return i < kind.size() && kind[i] != kPartOfDoubleByte; }
};

PathChars ReadPath(std::string_view path) {
    PathChars p{std::string(path), std::string(path.size(), kPartOfDoubleByte)};
    size_t i = 0;
    while (i < path.size()) {
        if (IsLeadByte(static_cast<unsigned char>(path[i]))) {
            i += 2;
            continue;
        }
        if (path[i] == '/') p.text[i] = '\\';
        p.kind[i] = p.text[i] == '\\' ? kSeparator : kSingle;
        ++i;
    }
    p.endsInLoneLeadByte = i > path.size();
    return p;
}

enum class RootKind { Device, Network, Drive, DriveRelative, Rooted, Relative };

// Where a path's root ends and what kind it is; the steps follow it. A network root
// also tells where its server name ends and its share name begins.
struct Root {
    // Filled in where it is returned: as an aggregate, each constant root became a copy
    // from initialised data (on i686 a file block of its own).
    Root(RootKind rootKind, size_t rootEnd) : kind(rootKind), end(rootEnd) {}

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

// A path being built in one text: its root, then its steps, each after a separator
// unless it is the first and the root ends with one (or there is no root).
class FullPath {
  public:
    std::string text;

    // The root of `p`, a network root written with one separator between its names
    // (so that a result reads back with the same root).
    void TakeRoot(const PathChars& p, const Root& root) {
        const std::string_view path = p.text;
        if (root.kind == RootKind::Network) {
            text = path.substr(0, root.serverEnd);
            if (root.shareBegin < root.end) {
                text += '\\';
                text += path.substr(root.shareBegin, root.end - root.shareBegin);
            }
            SetRoot(false);
            return;
        }
        text = path.substr(0, root.end);
        SetRoot(root.end > 0 && p.Separator(root.end - 1));
    }

    void TakeDriveRoot(char drive) {
        const char root[] = {drive, ':', '\\'};
        text.assign(root, sizeof(root));
        SetRoot(true);
    }

    void TakeRootedRoot() {
        text = "\\";
        SetRoot(true);
    }

    void AddSteps(const PathChars& p, size_t from) {
        const size_t n = p.text.size();
        for (size_t i = from; i < n;) {
            size_t end = i;
            while (end < n && !p.Separator(end))
                ++end;
            const size_t size = end - i;
            // "." and ".." steps: a dot, and a dot again for the second.
            const bool dots = size <= 2 && p.text[i] == '.' && (size == 1 || p.text[i + 1] == '.');
            if (dots && size == 2) {
                DropStep();
            } else if (size != 0 && !dots) {
                if (HasSteps() || separatorAfterRoot_) text += '\\';
                text.append(p.text.data() + i, size);
                if (end == n && p.endsInLoneLeadByte) loneLeadByte_ = text.size() - 1;
            }
            i = end + 1;
        }
    }

    bool HasSteps() const { return text.size() > rootEnd_; }

  private:
    size_t rootEnd_ = 0;
    bool separatorAfterRoot_ = false; // a root that does not end with one takes one
    // Where a step ends in a lead byte without its second byte (the current folder's
    // last step can): the separator after it is one.
    size_t loneLeadByte_ = std::string::npos;

    void SetRoot(bool endsWithSeparator) {
        rootEnd_ = text.size();
        separatorAfterRoot_ = rootEnd_ > 0 && !endsWithSeparator;
    }

    // The last step goes with the separator before it, never the root. Steps hold no
    // separator of their own, but a double-byte character may hold a backslash byte:
    // the separators are found from the root on, a character at a time.
    void DropStep() {
        size_t cut = rootEnd_;
        for (size_t i = rootEnd_; i < text.size(); ++i) {
            if (IsLeadByte(static_cast<unsigned char>(text[i])) && i != loneLeadByte_)
                ++i;
            else if (text[i] == '\\')
                cut = i;
        }
        text.resize(cut);
        if (cut <= loneLeadByte_) loneLeadByte_ = std::string::npos;
    }
};

// The current folder `c`, whose root is `root`, as a base: its root and its steps. A
// folder without a root of its own keeps "\" for a rooted path, so that the result
// reads back the same.
void TakeCurrentBase(FullPath& into, const PathChars& c, const Root& root, bool forRootedPath) {
    switch (root.kind) {
    case RootKind::DriveRelative:
        into.TakeDriveRoot(c.text[0]);
        break;
    case RootKind::Relative:
        if (forRootedPath) into.TakeRootedRoot();
        break;
    default:
        into.TakeRoot(c, root);
    }
    if (!forRootedPath) into.AddSteps(c, root.end);
}

} // namespace

bool HasDotSteps(std::string_view text) {
    return text.find("\\..") != std::string_view::npos ||
           text.find("..\\") != std::string_view::npos;
}

std::string FullPathOf(std::string_view path, std::string_view currentFolder) {
    const PathChars p = ReadPath(path);
    const Root root = FindRoot(p);
    const PathChars c = ReadPath(currentFolder);
    const Root current = FindRoot(c);
    // A path with a drive but no root continues the current folder only when that is
    // on the same drive.
    const bool onCurrentDrive =
        (current.kind == RootKind::Drive || current.kind == RootKind::DriveRelative) &&
        UpperAscii(c.text[0]) == UpperAscii(p.text[0]);
    FullPath full;
    if (root.kind == RootKind::Rooted || root.kind == RootKind::Relative ||
        (root.kind == RootKind::DriveRelative && onCurrentDrive))
        TakeCurrentBase(full, c, current, root.kind == RootKind::Rooted);
    else if (root.kind == RootKind::DriveRelative)
        full.TakeDriveRoot(p.text[0]);
    else
        full.TakeRoot(p, root);
    full.AddSteps(p, root.end);
    if (!p.text.empty() && p.Separator(p.text.size() - 1) && full.HasSteps()) full.text += '\\';
    return full.text;
}

std::string ResolveDots(std::string_view text, std::string_view currentFolder) {
    if (!HasDotSteps(text)) return std::string(text);
    if ((text[0] != ',' && text[0] != '|') || ListCount(text) == 0)
        return FullPathOf(text, currentFolder);
    // Each field with dot steps is replaced in turn, as SetListItem does it: the list
    // takes the first separator that no field holds, and a replacement that leaves none
    // free is not made. Fields never hold the list's own separator.
    std::string list(text);
    for (size_t start = 1, end; (end = list.find(list[0], start)) != std::string::npos;
         start = end + 1) {
        const std::string_view field = std::string_view(list).substr(start, end - start);
        if (!HasDotSteps(field)) continue;
        const std::string full = FullPathOf(field, currentFolder);
        bool used[256] = {};
        for (size_t i = 0; i < list.size(); ++i)
            if (i < start || i >= end) used[static_cast<unsigned char>(list[i])] = true;
        used[static_cast<unsigned char>(list[0])] = false;
        for (char c : full)
            used[static_cast<unsigned char>(c)] = true;
        const int separator = FreeListSeparator(used);
        if (separator < 0) continue;
        const char old = list[0];
        for (char& c : list)
            if (c == old) c = static_cast<char>(separator);
        list.replace(start, end - start, full);
        end = start + full.size();
    }
    return list;
}
