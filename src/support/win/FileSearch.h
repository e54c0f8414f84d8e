// Searching folder trees and drives for a file or folder by name. Hidden folders are
// not entered.
#pragma once

#include <windows.h>

#include <string>

// Full path of the first file named `fileName` in `folder` or, depth first, in its
// subfolders; empty when none.
std::string FindFileInTree(const std::string& folder, const std::string& fileName);
// `FindFileInTree` on the roots C:\ to Z:\ whose drive type (DRIVE_FIXED, DRIVE_CDROM,
// ...) is `driveType`, in letter order; the first hit.
std::string FindFileOnDrives(const std::string& fileName, UINT driveType);

// The first folder, `folder` itself included, whose path ends with "\" + `folderName`
// (ignoring case), depth first; empty when none.
std::string FindFolderInTree(const std::string& folder, const std::string& folderName);
// A full path (":\" at its second position) is its own answer when the folder exists on
// a drive of `driveType`. Otherwise `FindFolderInTree` on the roots D:\ to Z:\ (drive C:
// is not searched) whose type is `driveType`, in letter order; the first hit.
std::string FindFolderOnDrives(const std::string& folderName, UINT driveType);
