// File and folder names. Backslashes that are the second byte of a double-byte
// character of the code page in use are not taken for separators.
#pragma once

#include <string>
#include <string_view>

// Length of the folder part of `path`: everything up to and including its last
// backslash or colon (0 when there is none).
size_t FolderPartLength(std::string_view path);
// The file-name part: what follows the last backslash or colon.
std::string FileNamePart(std::string_view path);
// `folder` and `name` joined by exactly one backslash ("C:\" and "a" give "C:\a").
std::string JoinPath(std::string_view folder, std::string_view name);

// The file-name part without its last extension ("setup.tar.gz" gives "setup.tar"),
// or, with `allExtensions`, without everything from its first dot on ("setup").
std::string FileBaseName(std::string_view path, bool allExtensions);
// `path` with the extension of its file-name part (from the last dot on) replaced by
// `extension`, or with `extension` added when the name has none.
std::string ChangeFileExtension(std::string_view path, std::string_view extension);

// The path to ask for the free space of `path`'s disk ("/" read as "\"):
// - with `driveLetterForm`, or for a path shorter than three characters, the root of
//   its drive letter, upper-cased ("c:\x" gives "C:\");
// - otherwise the text before the first backslash at position 4 or later, that is
//   the top-level folder ("c:\program files\app" gives "c:\program files"), or the
//   path itself when there is no such backslash ("C:\").
// Empty for an empty path.
std::string DiskRoot(std::string_view path, bool driveLetterForm);
