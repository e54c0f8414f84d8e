#include "support/win/Disks.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <winioctl.h>

#include "support/FilePaths.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "support/win/DebugOutput.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"

namespace {

enum class ExtendedQuery { Unknown, Missing, Present };
ExtendedQuery g_extendedQuery = ExtendedQuery::Unknown;

// Old systems lack GetDiskFreeSpaceExA; asked once, by name.
bool HasExtendedQuery() {
    if (g_extendedQuery == ExtendedQuery::Unknown) {
        HMODULE module = nullptr;
        const bool present =
            GetLibraryProc(kKernelLibrary, "GetDiskFreeSpaceExA", &module) != nullptr;
        ModuleHandle loaded(module);
        g_extendedQuery = present ? ExtendedQuery::Present : ExtendedQuery::Missing;
    }
    return g_extendedQuery == ExtendedQuery::Present;
}

double FreeForCaller(const std::string& root) {
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(root.c_str(), &available, nullptr, nullptr)) return -1;
    return static_cast<double>(available.QuadPart);
}

} // namespace

double DiskFree(const std::string& path) {
    if (!HasExtendedQuery()) return DiskFreeClassic(path);
    double free = FreeForCaller(DiskRoot(path, false));
    if (free < 0) free = FreeForCaller(DiskRoot(path, true));
    return free;
}

double DiskFreeClassic(const std::string& path) {
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    if (!GetDiskFreeSpaceA(DiskRoot(path, true).c_str(), &sectorsPerCluster, &bytesPerSector,
                           &freeClusters, &totalClusters))
        return -1;
    const DWORD bytesPerCluster = sectorsPerCluster * bytesPerSector;
    return static_cast<double>(static_cast<uint64_t>(bytesPerCluster) * freeClusters);
}

bool EjectCD(const std::string& path) {
    if (path.empty()) return false;
    const char letter = UpperAscii(path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    const std::string root = std::string(1, letter) + ":\\";
    if (GetDriveTypeA(root.c_str()) != DRIVE_CDROM) return false;

    const std::string device = Concat("\\\\.\\", letter, ":");
    FileHandle drive(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
    if (!drive) {
        DebugPrintf("EjectCD-2: %s %lld\r\n", device.c_str(),
                    static_cast<long long>(reinterpret_cast<INT_PTR>(drive.Get())));
        drive.Reset(CreateFileA(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
        DebugPrintf("EjectCD-3: %s %lld\r\n", device.c_str(),
                    static_cast<long long>(reinterpret_cast<INT_PTR>(drive.Get())));
    }
    if (!drive) return false;
    DWORD returned = 0;
    return DeviceIoControl(drive.Get(), IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0,
                           &returned, nullptr) != FALSE;
}
