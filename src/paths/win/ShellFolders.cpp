#include "paths/win/ShellFolders.h"

#include <windows.h>

#include <cstring>

#include "support/FilePaths.h"
#include "support/PathText.h"
#include "support/win/Folders.h"
#include "support/win/Identity.h"
#include "support/win/SystemInfo.h"

namespace {

const char* g_specialFolderLibrary = "shell32.dll";
const char* g_folderPathLibrary = "SHFolder.dll";

// The buffer each binding writes into, zeroed first (the shell writes far less).
constexpr size_t kShellBufferSize = 1025;
// Asks SHGetFolderPathA to create the folder when it is missing.
constexpr int kCreateFolder = 0x8000;

// Where a folder comes from when the shell's answer does not exist.
enum class Fallback : unsigned char {
    Profile,          // ProfileFallbackDir
    Windows,          // the Windows folder
    AllUsers,         // AllUsersDir
    UserThenAllUsers, // UserDir when that gives an existing folder, else AllUsersDir
};

enum class Folder : unsigned char {
    User,
    DocumentsAndSettings,
    AllUsers,
    UserAppData,
    UserLocalAppData,
    AllUsersAppData,
    MyDocuments,
    AllUsersDocuments,
    UserStartMenu,
    AllUsersStartMenu,
    UserStartProgramMenu,
    AllUsersStartProgramMenu,
    UserDesktop,
    AllUsersDesktop,
};

struct FolderRule {
    bool folderPath;       // FolderPathCreate, else SpecialFolderPath
    unsigned char number;  // the shell's folder number
    unsigned char parents; // parent steps, each taken only while the path exists
    Fallback fallback;
    const char* name; // below the fallback folder; empty for the folder itself
};

// In the order of Folder.
constexpr FolderRule kRules[] = {
    {true, 5, 1, Fallback::Profile, ""},                               // User
    {true, 5, 2, Fallback::Profile, ""},                               // DocumentsAndSettings
    {true, 35, 1, Fallback::Windows, ""},                              // AllUsers
    {true, 26, 0, Fallback::Profile, "Application Data"},              // UserAppData
    {true, 28, 0, Fallback::Profile, "Application Data"},              // UserLocalAppData
    {true, 35, 0, Fallback::Windows, "Application Data"},              // AllUsersAppData
    {true, 5, 0, Fallback::Profile, "My Documents"},                   // MyDocuments
    {true, 46, 0, Fallback::Windows, "Documents"},                     // AllUsersDocuments
    {false, 11, 0, Fallback::UserThenAllUsers, "Start Menu"},          // UserStartMenu
    {false, 22, 0, Fallback::AllUsers, "Start Menu"},                  // AllUsersStartMenu
    {false, 2, 0, Fallback::UserThenAllUsers, "Start Menu\\Programs"}, // UserStartProgramMenu
    {false, 23, 0, Fallback::AllUsers, "Start Menu\\Programs"},        // AllUsersStartProgramMenu
    {false, 16, 0, Fallback::UserThenAllUsers, "Desktop"},             // UserDesktop
    {false, 25, 0, Fallback::AllUsers, "Desktop"},                     // AllUsersDesktop
};

std::string BufferText(const char* buffer) {
    return std::string(buffer, strnlen(buffer, kShellBufferSize));
}

// The folder part of `path` without its trailing backslash.
std::string Parent(const std::string& path) {
    return SetTrailingBackslash(std::string_view(path).substr(0, FolderPartLength(path)), false);
}

// `name` below `folder`; `folder` itself for no name.
std::string Below(const std::string& folder, const char* name) {
    return *name ? SetTrailingBackslash(folder, true) + name : folder;
}

std::string ShellFolder(Folder folder, bool withBackslash) {
    const FolderRule& rule = kRules[static_cast<size_t>(folder)];
    std::string path =
        rule.folderPath ? FolderPathCreate(rule.number) : SpecialFolderPath(rule.number);
    for (int step = 0; step < rule.parents && FolderExists(path); ++step)
        path = Parent(path);
    if (!FolderExists(path)) {
        switch (rule.fallback) {
        case Fallback::Profile:
            path = Below(ProfileFallbackDir(false), rule.name);
            break;
        case Fallback::Windows:
            path = Below(WindowsDir(false), rule.name);
            break;
        case Fallback::UserThenAllUsers:
            path = Below(ShellFolder(Folder::User, false), rule.name);
            if (FolderExists(path)) break;
            [[fallthrough]];
        case Fallback::AllUsers:
            path = Below(ShellFolder(Folder::AllUsers, false), rule.name);
            break;
        }
    }
    return SetTrailingBackslash(path, withBackslash);
}

} // namespace

std::string SpecialFolderPath(int number) {
    using Proc = BOOL(WINAPI*)(HWND, char*, int, BOOL);
    const auto proc = reinterpret_cast<Proc>(
        reinterpret_cast<void*>(GetLibraryProc(g_specialFolderLibrary, "SHGetSpecialFolderPathA")));
    char buffer[kShellBufferSize] = {};
    return proc && proc(nullptr, buffer, number, FALSE) ? BufferText(buffer) : std::string();
}

std::string FolderPathCreate(int number) {
    using Proc = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);
    const auto proc = reinterpret_cast<Proc>(
        reinterpret_cast<void*>(GetLibraryProc(g_folderPathLibrary, "SHGetFolderPathA")));
    char buffer[kShellBufferSize] = {};
    return proc && proc(nullptr, number | kCreateFolder, nullptr, 0, buffer) == 0
               ? BufferText(buffer)
               : std::string();
}

void SetShellFolderLibraries(const char* specialFolderLibrary, const char* folderPathLibrary) {
    g_specialFolderLibrary = specialFolderLibrary;
    g_folderPathLibrary = folderPathLibrary;
}

std::string ProfileFallbackDir(bool withBackslash) {
    std::string folder = WindowsDir(true) + "Profiles\\" + RegisteredOwner();
    if (!FolderExists(folder)) folder = WindowsDir(false);
    return SetTrailingBackslash(folder, withBackslash);
}

std::string UserDir(bool withBackslash) {
    return ShellFolder(Folder::User, withBackslash);
}

std::string DocumentsAndSettingsDir(bool withBackslash) {
    return ShellFolder(Folder::DocumentsAndSettings, withBackslash);
}

std::string AllUsersDir(bool withBackslash) {
    return ShellFolder(Folder::AllUsers, withBackslash);
}

std::string UserAppDataDir(bool withBackslash) {
    return ShellFolder(Folder::UserAppData, withBackslash);
}

std::string UserLocalAppDataDir(bool withBackslash) {
    return ShellFolder(Folder::UserLocalAppData, withBackslash);
}

std::string AllUsersAppDataDir(bool withBackslash) {
    return ShellFolder(Folder::AllUsersAppData, withBackslash);
}

std::string MyDocumentsDir(bool withBackslash) {
    return ShellFolder(Folder::MyDocuments, withBackslash);
}

std::string AllUsersDocumentsDir(bool withBackslash) {
    return ShellFolder(Folder::AllUsersDocuments, withBackslash);
}

std::string UserStartMenuDir(bool withBackslash) {
    return ShellFolder(Folder::UserStartMenu, withBackslash);
}

std::string AllUsersStartMenuDir(bool withBackslash) {
    return ShellFolder(Folder::AllUsersStartMenu, withBackslash);
}

std::string UserStartProgramMenuDir(bool withBackslash) {
    return ShellFolder(Folder::UserStartProgramMenu, withBackslash);
}

std::string AllUsersStartProgramMenuDir(bool withBackslash) {
    return ShellFolder(Folder::AllUsersStartProgramMenu, withBackslash);
}

std::string UserDesktopDir(bool withBackslash) {
    return ShellFolder(Folder::UserDesktop, withBackslash);
}

std::string AllUsersDesktopDir(bool withBackslash) {
    return ShellFolder(Folder::AllUsersDesktop, withBackslash);
}
