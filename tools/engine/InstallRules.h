// The rules that names and paths of an installation keep, for the settings that a
// package brings and for the installed list read back by its uninstaller.
#pragma once

#include <string_view>

// The uninstaller that a setup leaves in the product's folder.
inline constexpr char kUninstallerName[] = "uninstall.exe";
// Where the uninstall entries of a root key live.
inline constexpr char kUninstallKeyPath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// True for an uninstall entry's key: "HKCU\" or "HKLM\", kUninstallKeyPath, "\" and a
// product id (see IsProductId), any letter case in the fixed parts.
bool IsUninstallKey(std::string_view key);
// True for a product id that names an uninstall entry: 1 to 100 letters, digits and
// ". - _ { }" (a GUID in braces is one).
bool IsProductId(std::string_view id);
// True for a name that can be a file of its own in a folder: not empty, at most 200
// characters, none of \ / : * ? " < > | or a control character, not ending with a dot
// or blank, not "." or "..", no device name (see IsSafeRecordName).
bool IsPlainFileName(std::string_view name);
// True for a full path: a drive ("C:\") or a network share ("\\server\share") at its
// start, and no "." or ".." step, no empty step and no ":" after the drive.
bool IsFullFolderPath(std::string_view path);
