// "." and ".." steps in paths and lists of paths. The current folder is the caller's.
#pragma once

#include <string>
#include <string_view>

// True when `text` holds "\.." or "..\", the sign of a step to resolve.
bool HasDotSteps(std::string_view text);

// `path` made absolute the way the system's full-path function does it, on text alone:
// - "/" is read as "\"; runs of backslashes count as one;
// - a root of its own stays: "\\.\" or "\\?\" (a device path), "\\server\share" (a
//   network path, written with one backslash between its names), or "X:\";
// - a path that starts with one backslash takes the root of `currentFolder`; "X:rest"
//   continues `currentFolder` when that is on drive X (letter case ignored), else the
//   root "X:\"; any other path continues `currentFolder`;
// - "." steps go, a ".." step takes the step before it away but never the root;
// - the result ends with a backslash when `path` does and has steps after the root.
// The file system's own name rules (trailing dots and blanks, device names such as
// "NUL") are left to the file system. Backslashes that are the second byte of a
// double-byte character are not separators.
std::string FullPathOf(std::string_view path, std::string_view currentFolder);

// A text without dot steps comes back unchanged. A list framed by "," or "|" (one
// with fields) has each field with dot steps replaced by its full path, the separator
// chosen anew as SetListItem does; any other text is made a full path as a whole.
std::string ResolveDots(std::string_view text, std::string_view currentFolder);
