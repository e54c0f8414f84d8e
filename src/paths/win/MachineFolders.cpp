/*
 * Looks up folders of this machine through the system calls and the registry helpers, keeping
 * nothing between calls. System16Dir and FontDir try candidates in order and test them with
 * FolderExists, but their last choice is returned untested. The functions that only read a
 * registry value return it as found, so a caller must be ready for an empty text or a folder that
 * does not exist.
 */
#include "paths/win/MachineFolders.h"

#include "paths/FolderRules.h"
#include "support/win/Folders.h"
#include "support/win/Registry.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr const char* kUserShellFolders =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kCurrentVersion =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// A value of the registry, empty when missing. (The texts are made here once, not at
// every call.)
std::string ReadValue(const char* key, const char* name) {
    return ReadRegistryValue(std::string(std::string_view(key)),
                             std::string(std::string_view(name)), std::string());
}

} // namespace

std::string System16Dir() {
    const std::string system = SystemDir(false);
    std::string folder = System16Candidate(system);
    if (FolderExists(folder)) return folder;
    // Asked for with its trailing backslash, so that the name can be appended directly.
    folder = WindowsDir(true) + "System";
    return FolderExists(folder) ? folder : system;
}

std::string FontDir() {
    const std::string folder = ReadValue(kUserShellFolders, "Fonts");
    return FolderExists(folder) ? folder : WindowsDir(true) + "Fonts";
}

std::string ProgramFilesDir() {
    return ReadValue(kCurrentVersion, "ProgramFilesDir");
}

std::string CommonFilesDir() {
    return ReadValue(kCurrentVersion, "CommonFilesDir");
}

std::string StartMenuDir() {
    return ReadValue(kUserShellFolders, "Start Menu");
}
