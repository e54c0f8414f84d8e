// Free disk space and CD drives.
#pragma once

#include <string>

// Bytes that the user may still write on the disk of `path` (disk quotas respected),
// or -1 when the disk cannot be asked. The extended query is used where the system
// has it (probed once per process): first for the top-level folder of `path` (see
// `DiskRoot`), then for its drive root. Without it, the classic query of the drive root.
double DiskFree(const std::string& path);
// Bytes that the user may still write in `folder` itself, so that a disk mounted on a
// folder counts; as `DiskFree` where the extended query is missing or fails.
double FolderFree(const std::string& folder);
// The classic query alone: free clusters times bytes per cluster of the drive root of
// `path`, or -1.
double DiskFreeClassic(const std::string& path);

// Ejects the medium of the CD-ROM drive whose letter `path` begins with; true when the
// system accepted the request. False without opening anything when the first character
// is no drive letter or the drive is not a CD-ROM drive.
bool EjectCD(const std::string& path);
