// tempprobe: what the temporary-folder search decides on this machine's drives.
//
//     tempprobe [TEMPFOLDER]
//
// With TEMPFOLDER, the program's temporary folder is set to it first. Prints
// "ROOMIER=0|1", "ALT=<the alternative folder>", "ALT_MADE=0|1", then removes the
// alternative folder and prints "ALT_LEFT=0|1" and "SAME_ALT=0|1" (the path stays).
#include <windows.h>

#include <cstdio>
#include <string>

#include "package/win/TempFolder.h"
#include "support/win/Folders.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        SetEnvironmentVariableA("TMP", argv[1]);
        SetEnvironmentVariableA("TEMP", argv[1]);
    }
    TempFolders folders;
    const bool roomier = folders.FindRoomiestTempDrive();
    const std::string alt = folders.AltTempDir();
    std::printf("ROOMIER=%d\nALT=%s\nALT_MADE=%d\n", roomier ? 1 : 0, alt.c_str(),
                FolderExists(alt) ? 1 : 0);
    folders.RemoveAltTempDir();
    std::printf("ALT_LEFT=%d\nSAME_ALT=%d\n", FolderExists(alt) ? 1 : 0,
                folders.AltTempDir() == alt ? 1 : 0);
    return 0;
}
