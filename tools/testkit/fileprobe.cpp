// fileprobe COMMAND ARGUMENTS...
// Prints what the file and disk functions answer, one line per command, so that a
// driver on the host can compare it with what it knows of the disks it set up:
//   diskfree PATH               DiskFree
//   diskfreeclassic PATH        DiskFreeClassic
//   findfile NAME DRIVETYPE     FindFileOnDrives
//   findfolder NAME DRIVETYPE   FindFolderOnDrives
//   write PATH BYTES            WriteFileText of BYTES bytes with a date: the result,
//                               the size on disk and the year of the file's date
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/FileSearch.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"

namespace {

int LocalYearOf(const std::string& path) {
    WIN32_FIND_DATAA found{};
    FindHandle find(FindFirstFileA(path.c_str(), &found));
    FILETIME local{};
    SYSTEMTIME time{};
    if (!find || !FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) ||
        !FileTimeToSystemTime(&local, &time))
        return 0;
    return time.wYear;
}

} // namespace

int main(int argc, char** argv) {
    UseSystemCodePage();
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc == 3 && command == "diskfree") {
        std::printf("%.0f\n", DiskFree(argv[2]));
    } else if (argc == 3 && command == "diskfreeclassic") {
        std::printf("%.0f\n", DiskFreeClassic(argv[2]));
    } else if (argc == 4 && command == "findfile") {
        std::printf("%s\n", FindFileOnDrives(argv[2], std::strtoul(argv[3], nullptr, 10)).c_str());
    } else if (argc == 4 && command == "findfolder") {
        std::printf("%s\n",
                    FindFolderOnDrives(argv[2], std::strtoul(argv[3], nullptr, 10)).c_str());
    } else if (argc == 4 && command == "write") {
        const std::string data(std::strtoull(argv[3], nullptr, 10), 'w');
        constexpr uint32_t kJune2009 = (29u << 25) | (6u << 21) | (30u << 16);
        const bool written = WriteFileText(argv[2], data, kJune2009);
        std::printf("%d %llu %d\n", written ? 1 : 0,
                    static_cast<unsigned long long>(FileSizeOf(argv[2])), LocalYearOf(argv[2]));
    } else {
        std::fprintf(stderr, "usage: fileprobe diskfree|diskfreeclassic PATH | findfile|findfolder "
                             "NAME DRIVETYPE | write PATH BYTES\n");
        return 2;
    }
    return 0;
}
