// The shell folders of the user and of all users. Each function asks the shell first;
// when the shell has no answer, or its folder does not exist, it builds the folder
// from the Windows folder and a fixed English name, as systems without per-user shell
// folders laid them out. A built folder is not created and may not exist.
//
// Every function ends with exactly one trailing backslash when `withBackslash` is set
// and none otherwise (SetTrailingBackslash). Nothing is reported on failure.
#pragma once

#include <string>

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

// The user's profile and the folder of all profiles: the parent and grandparent of
// the user's documents folder.
std::string UserDir(bool withBackslash);
std::string DocumentsAndSettingsDir(bool withBackslash);
// The parent of all users' application data.
std::string AllUsersDir(bool withBackslash);
std::string UserAppDataDir(bool withBackslash);
std::string UserLocalAppDataDir(bool withBackslash);
std::string AllUsersAppDataDir(bool withBackslash);
std::string MyDocumentsDir(bool withBackslash);
std::string AllUsersDocumentsDir(bool withBackslash);
std::string UserStartMenuDir(bool withBackslash);
std::string AllUsersStartMenuDir(bool withBackslash);
std::string UserStartProgramMenuDir(bool withBackslash);
std::string AllUsersStartProgramMenuDir(bool withBackslash);
std::string UserDesktopDir(bool withBackslash);
std::string AllUsersDesktopDir(bool withBackslash);
