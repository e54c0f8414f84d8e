#include "package/win/TempFolder.h"

#include <windows.h>

#include "package/SpaceRules.h"
#include "package/win/PackageWin.h"
#include "support/FilePaths.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/FileRemoval.h"
#include "support/win/FolderListing.h"
#include "support/win/Folders.h"
#include "support/win/Registry.h"
#include "support/win/SystemInfo.h"

namespace {

alignas(1) constexpr char kSpanDiskKey[] =
    "HKEY_CURRENT_USER\\Software\\Tervaluk\\Zavrex\\SpanDisk";

std::string TempFolderOn(char drive) {
    return std::string(1, drive) + ":\\TEMP";
}

// The free space that a fixed drive offers at its TEMP folder, found by writing a
// small file there; 0 when the drive is not fixed or cannot be written.
double ProbeTempFolderSpace(char drive) {
    const std::string root = std::string(1, drive) + ":\\";
    if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED) return 0;
    std::string probe = TempFolderOn(drive);
    if (FolderExists(probe)) Append(probe, "\\TEMP", RandomText(10000, 100000));
    // Only a folder made here is removed again: a file of that name, or a folder
    // someone else made meanwhile, is not ours.
    if (!CreateNewFolder(probe)) return 0;
    double free = 0;
    const std::string file = probe + "\\~aa.tmp";
    if (WriteFileText(file, "aa") && PathExists(file)) free = DiskFree(probe);
    RemoveTree(probe, false);
    return free;
}

// True when `folder` (no link) holds nothing but the running program: the copy that a
// setup file starts from its own SETUP_ folder, whose name the copy's file time gives
// again.
bool HoldsOnlyThisProgram(const std::string& folder) {
    const std::string exe = ExePath();
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (UpperCaseAscii(JoinPath(folder, FileNamePart(exe))) != UpperCaseAscii(exe) ||
        attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
            FILE_ATTRIBUTE_DIRECTORY)
        return false;
    int entries = 0;
    ForEachFound(JoinPath(folder, "*"), [&](const WIN32_FIND_DATAA&) {
        ++entries;
        return false;
    });
    return entries == 1;
}

// A folder of this run: `path` emptied and made afresh, or else (a link the system does
// not remove, a file held open, an entry out of the removal's reach) a new folder
// beside it, `path` + "_" + a random number. What could not be removed is not ours, and
// the run does not share a folder with it. Empty after ten names taken by others: a
// folder that is not the run's own is never used.
std::string MakeOwnFolder(const std::string& path) {
    if (PathExists(path)) RemoveTree(path, true);
    if (HoldsOnlyThisProgram(path)) return path;
    std::string candidate = path;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (CreateNewFolder(candidate)) return candidate;
        candidate = Concat(path, "_", RandomText(100000000, 999999999));
    }
    return {};
}

} // namespace

std::string TempFolders::SetupTempDir() {
    if (!setupTempDirMade_) {
        setupTempDirMade_ = true;
        // Named after the program's own file time, so a second run of the same setup
        // file reuses (and first empties) the folder of the first one.
        const uint32_t stamp = FileDosDate(ExePath());
        setupTempDir_ = MakeOwnFolder(Concat(TempDir(true), "SETUP_", DecimalText(stamp & 0xFFFF)));
    }
    return setupTempDir_;
}

bool TempFolders::FindRoomiestTempDrive() {
    if (!bestTempBase_.empty()) return true;
    if (driveSearched_) return false;
    driveSearched_ = true;
    // Drives C:, D: and E:, filled in place (a table of start values would be writable
    // data, a file block of its own).
    DriveSpace drives[3];
    for (int i = 0; i < 3; ++i) {
        drives[i].letter = static_cast<char>('C' + i);
        drives[i].freeBytes = ProbeTempFolderSpace(drives[i].letter);
    }
    const std::string temp = TempDir(false);
    const char current = temp.empty() ? '\0' : UpperAscii(temp[0]);
    const char best = RoomiestDrive(current, drives);
    if (best != current) bestTempBase_ = TempBaseOn(best, FolderExists(TempFolderOn(best)));
    return !bestTempBase_.empty();
}

std::string TempFolders::AltTempDir() {
    if (altTempDir_.empty() && !bestTempBase_.empty()) {
        altTempDir_ = MakeOwnFolder(Concat(bestTempBase_, "_", RandomText(10000, 100000)));
    }
    return altTempDir_;
}

void TempFolders::RemoveAltTempDir() {
    // The path stays kept: the extraction creates its target folder again if needed.
    if (!altTempDir_.empty()) RemoveTree(altTempDir_, true);
}

bool HasRoomFor(const std::string& targetDir, const TGFileInfo& package) {
    const double required = package.RequiredSpace(ClusterSize(targetDir));
    const double available = DiskFree(targetDir);
    return required < available && FolderExists(targetDir);
}

bool ForcePromptEnabled() {
    return ReadRegistryValue(kSpanDiskKey, "ForcePrompt", "0") == "1";
}

std::string TempFolders::DownloadDir() {
    if (downloadDir_.empty()) downloadDir_ = CreateFreshFolder(TempDir(false), "STUB_DL_");
    return downloadDir_;
}

void TempFolders::RemoveDownloadDir() {
    if (!downloadDir_.empty()) RemoveTree(downloadDir_, true);
    downloadDir_.clear();
}
