// The shell folders of the user and of all users. Each function asks the shell first;
// when the shell has no answer, or its folder does not exist, it builds the folder
// from the Windows folder and a fixed English name, as systems without per-user shell
// folders laid them out. A built folder is not created and may not exist.
//
// Every function ends with exactly one trailing backslash when `withBackslash` is set
// and none otherwise (SetTrailingBackslash). Nothing is reported on failure.
#pragma once

#include <string>

#include "paths/MacroValues.h"

// The shell's two ways of naming a folder by its number, bound by name at each call
// from a library of the system folder, which then stays loaded:
// - SpecialFolderPath: SHGetSpecialFolderPathA of "shell32.dll", without creating the
//   folder;
// - FolderPathCreate: SHGetFolderPathA of "SHFolder.dll", creating a missing folder.
// Each gives the empty text when its library or function is missing or the shell
// fails.
std::string SpecialFolderPath(int number);
std::string FolderPathCreate(int number);

// Test seam: the file names the two bindings load ("shell32.dll" and "SHFolder.dll"
// until set). A name that does not exist shows the program as it runs on a system
// without that library.
void SetShellFolderLibraries(const char* specialFolderLibrary, const char* folderPathLibrary);

// "Profiles\" and the registered owner in the Windows folder when that exists; else
// the Windows folder.
std::string ProfileFallbackDir(bool withBackslash);

// Shell folder `folder` (UserDir to AllUsersDesktopDir, as their macros name them).
std::string ShellFolder(MacroValue folder, bool withBackslash);

// The user's profile and the folder of all profiles: the parent and grandparent of
// the user's documents folder.
inline std::string UserDir(bool withBackslash) {
    return ShellFolder(MacroValue::UserDir, withBackslash);
}
inline std::string DocumentsAndSettingsDir(bool withBackslash) {
    return ShellFolder(MacroValue::DocumentsAndSettingsDir, withBackslash);
}
// The parent of all users' application data.
inline std::string AllUsersDir(bool withBackslash) {
    return ShellFolder(MacroValue::AllUsersDir, withBackslash);
}
inline std::string UserAppDataDir(bool withBackslash) {
    return ShellFolder(MacroValue::UserAppDataDir, withBackslash);
}
inline std::string UserLocalAppDataDir(bool withBackslash) {
    return ShellFolder(MacroValue::UserLocalAppDataDir, withBackslash);
}
inline std::string AllUsersAppDataDir(bool withBackslash) {
    return ShellFolder(MacroValue::AllUsersAppDataDir, withBackslash);
}
inline std::string MyDocumentsDir(bool withBackslash) {
    return ShellFolder(MacroValue::MyDocumentsDir, withBackslash);
}
inline std::string AllUsersDocumentsDir(bool withBackslash) {
    return ShellFolder(MacroValue::AllUsersDocumentsDir, withBackslash);
}
inline std::string UserStartMenuDir(bool withBackslash) {
    return ShellFolder(MacroValue::UserStartMenuDir, withBackslash);
}
inline std::string AllUsersStartMenuDir(bool withBackslash) {
    return ShellFolder(MacroValue::AllUsersStartMenuDir, withBackslash);
}
inline std::string UserStartProgramMenuDir(bool withBackslash) {
    return ShellFolder(MacroValue::UserStartProgramMenuDir, withBackslash);
}
inline std::string AllUsersStartProgramMenuDir(bool withBackslash) {
    return ShellFolder(MacroValue::AllUsersStartProgramMenuDir, withBackslash);
}
inline std::string UserDesktopDir(bool withBackslash) {
    return ShellFolder(MacroValue::UserDesktopDir, withBackslash);
}
inline std::string AllUsersDesktopDir(bool withBackslash) {
    return ShellFolder(MacroValue::AllUsersDesktopDir, withBackslash);
}
