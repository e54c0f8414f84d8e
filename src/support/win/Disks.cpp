#include "support/win/Disks.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <winioctl.h>

#include "support/FilePaths.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "support/win/DebugOutput.h"
#include "support/win/Handles.h"
#include "support/win/LibrarySearch.h"
#include "support/win/SystemInfo.h"

namespace {

using FreeSpaceExProc = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
bool g_extendedQueryAsked = false;
FreeSpaceExProc g_freeSpaceEx = nullptr;

// Old systems lack GetDiskFreeSpaceExA; asked once, by name, and called through the
// address found, so that the program still loads where it is missing. Dropping the
// reference to kernel32 cannot unload it: the address stays valid.
FreeSpaceExProc ExtendedQuery() {
    if (!g_extendedQueryAsked) {
        g_extendedQueryAsked = true;
        HMODULE module = nullptr;
        g_freeSpaceEx = reinterpret_cast<FreeSpaceExProc>(reinterpret_cast<void*>(
            GetLibraryProc(kKernelLibrary, "GetDiskFreeSpaceExA", &module)));
        ModuleHandle loaded(module);
    }
    return g_freeSpaceEx;
}

// A double holds whole byte counts exactly up to 2^53; larger ones are rounded.
double FreeForCaller(FreeSpaceExProc freeSpaceEx, const std::string& root) {
    ULARGE_INTEGER available;
    if (!freeSpaceEx(root.c_str(), &available, nullptr, nullptr)) return -1;
    return static_cast<double>(available.QuadPart);
}

} // namespace

double DiskFree(const std::string& path) {
    const FreeSpaceExProc freeSpaceEx = ExtendedQuery();
    if (!freeSpaceEx) return DiskFreeClassic(path);
    // Another volume can be mounted at a folder, so the top-level folder may have a different
    // answer from its drive root.
    double free = FreeForCaller(freeSpaceEx, DiskRoot(path, false));
    // Only a failed query is below 0; a full disk gives 0 and is not asked again.
    if (free < 0) free = FreeForCaller(freeSpaceEx, DiskRoot(path, true));
    return free;
}

double FolderFree(const std::string& folder) {
    const FreeSpaceExProc freeSpaceEx = ExtendedQuery();
    const double free = freeSpaceEx ? FreeForCaller(freeSpaceEx, folder) : -1;
    return free < 0 ? DiskFree(folder) : free;
}

double DiskFreeClassic(const std::string& path) {
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    if (!GetDiskFreeSpaceA(DiskRoot(path, true).c_str(), &sectorsPerCluster, &bytesPerSector,
                           &freeClusters, &totalClusters))
        return -1;
    // Widened to 64 bits before the clusters are multiplied in: 8 sectors of 512 bytes make 4096,
    // and 2,000,000 free clusters then give 8,192,000,000, too much for a DWORD.
    const DWORD bytesPerCluster = sectorsPerCluster * bytesPerSector;
    return static_cast<double>(static_cast<uint64_t>(bytesPerCluster) * freeClusters);
}

bool EjectCD(const std::string& path) {
    if (path.empty()) return false;
    const char letter = UpperAscii(path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    const std::string root = std::string(1, letter) + ":\\";
    if (GetDriveTypeA(root.c_str()) != DRIVE_CDROM) return false;

    // For drive D this is `\\.\D:`, the volume itself; a trailing backslash would name its root
    // folder instead.
    const std::string device = Concat("\\\\.\\", letter, ":");
    FileHandle drive(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
    // The eject request needs read access only, so a drive that refuses writing gets a second try.
    if (!drive) {
        DebugPrintf("EjectCD-2: %s %lld\r\n", device.c_str(),
                    static_cast<long long>(reinterpret_cast<INT_PTR>(drive.Get())));
        drive.Reset(CreateFileA(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
        DebugPrintf("EjectCD-3: %s %lld\r\n", device.c_str(),
                    static_cast<long long>(reinterpret_cast<INT_PTR>(drive.Get())));
    }
    if (!drive) return false;
    // Without an OVERLAPPED structure the call must be given a place for the byte count, even
    // though no data comes back.
    DWORD returned = 0;
    return DeviceIoControl(drive.Get(), IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0,
                           &returned, nullptr) != FALSE;
}
