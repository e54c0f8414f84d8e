/*
 * Derives a drive's cluster size from the system's disk geometry and places the settings file
 * beside the running program.
 */
#include "package/win/PackageWin.h"

#include <windows.h>

#include "support/win/SystemInfo.h"

uint64_t ClusterSize(const std::string& path) {
    const std::string root = path.substr(0, 3);
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &totalClusters))
        return 0;
    // Widened before the multiplication, so the product is not cut to 32 bits: 8 sectors of 512
    // bytes give 4096.
    return static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector;
}

std::string SettingsFilePath(const TGFileInfo& stubInfo) {
    return ExeDir(true) + stubInfo.SettingsFileName();
}
