// The kernel's temporary folder, the free-space test, the search for a roomier
// drive, and the forced volume prompt setting.
#pragma once

#include <string>

#include "package/FileInfo.h"

// The temporary folders of one run (the kernel's run owns them).
class TempFolders {
  public:
    TempFolders() = default;
    // The download folder goes with its run.
    ~TempFolders() { RemoveDownloadDir(); }
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    // TempDir + "SETUP_" + the low 16 bits of the running program's DOS file time; no
    // trailing backslash. The first call empties and creates it (or a folder of another
    // name when that one cannot be made the run's own); later calls return the kept
    // path. Empty when no folder of the run's own could be made.
    std::string SetupTempDir();
    // True when, among the fixed drives C:, D: and E:, the roomiest at its TEMP folder
    // is not the drive of TempDir; sets the best temp base. Searches once.
    bool FindRoomiestTempDrive();
    // The alternative folder below the best temp base, created on first use; empty
    // while no base is set or when no folder of the run's own could be made there.
    std::string AltTempDir();
    void RemoveAltTempDir();
    // The run's private folder for downloads (see CreateFreshFolder), made on first use
    // in TempDir; empty when it cannot be made. Removed with what it holds by
    // RemoveDownloadDir, after which the next use makes a new one.
    std::string DownloadDir();
    void RemoveDownloadDir();

  private:
    std::string setupTempDir_;
    bool setupTempDirMade_ = false;
    bool driveSearched_ = false;
    std::string bestTempBase_;
    std::string altTempDir_;
    std::string downloadDir_;
};
// True when the package's files fit on the drive of `targetDir` and that folder exists.
bool HasRoomFor(const std::string& targetDir, const TGFileInfo& package);
// The "ForcePrompt" registry setting: true only for exactly "1".
bool ForcePromptEnabled();
