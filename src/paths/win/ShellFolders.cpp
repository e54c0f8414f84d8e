#include "paths/win/ShellFolders.h"

#include <windows.h>

#include <cstring>
#include <iterator>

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

// The fixed English names below a fallback folder: a row keeps the offset of its name
// in one text (an array of pointers would cost a pointer and a relocation each).
constexpr char kNames[] = "\0Application Data\0My Documents\0Documents\0Start Menu\0Start "
                          "Menu\\Programs\0Desktop";
constexpr unsigned char kNone = 0, kAppData = 1, kMyDocuments = 18, kDocuments = 31,
                        kStartMenu = 41, kPrograms = 52, kDesktop = 72;
static_assert(kNames[kAppData] == 'A' && kNames[kMyDocuments] == 'M' && kNames[kDocuments] == 'D' &&
              kNames[kStartMenu] == 'S' && kNames[kPrograms] == 'S' && kNames[kDesktop] == 'D' &&
              kNames[kPrograms - 1] == 0 && kNames[kDesktop - 1] == 0 &&
              kNames[kStartMenu - 1] == 0);

struct FolderRule {
    bool folderPath;       // FolderPathCreate, else SpecialFolderPath
    unsigned char number;  // the shell's folder number
    unsigned char parents; // parent steps, each taken only while the path exists
    Fallback fallback;
    unsigned char name; // offset in kNames: below the fallback folder; kNone for itself
};

// In the order of MacroValue, from UserDir on.
constexpr FolderRule kRules[] = {
    {true, 5, 1, Fallback::Profile, kNone},                 // UserDir
    {true, 26, 0, Fallback::Profile, kAppData},             // UserAppDataDir
    {true, 28, 0, Fallback::Profile, kAppData},             // UserLocalAppDataDir
    {true, 5, 0, Fallback::Profile, kMyDocuments},          // MyDocumentsDir
    {false, 11, 0, Fallback::UserThenAllUsers, kStartMenu}, // UserStartMenuDir
    {false, 2, 0, Fallback::UserThenAllUsers, kPrograms},   // UserStartProgramMenuDir
    {false, 16, 0, Fallback::UserThenAllUsers, kDesktop},   // UserDesktopDir
    {true, 5, 2, Fallback::Profile, kNone},                 // DocumentsAndSettingsDir
    {true, 35, 1, Fallback::Windows, kNone},                // AllUsersDir
    {true, 35, 0, Fallback::Windows, kAppData},             // AllUsersAppDataDir
    {true, 46, 0, Fallback::Windows, kDocuments},           // AllUsersDocumentsDir
    {false, 22, 0, Fallback::AllUsers, kStartMenu},         // AllUsersStartMenuDir
    {false, 23, 0, Fallback::AllUsers, kPrograms},          // AllUsersStartProgramMenuDir
    {false, 25, 0, Fallback::AllUsers, kDesktop},           // AllUsersDesktopDir
};
static_assert(std::size(kRules) == static_cast<size_t>(MacroValue::AllUsersDesktopDir) -
                                       static_cast<size_t>(MacroValue::UserDir) + 1);

std::string BufferText(const char* buffer) {
    return std::string(buffer, strnlen(buffer, kShellBufferSize));
}

// The folder part of `path` without its trailing backslash.
std::string Parent(const std::string& path) {
    return SetTrailingBackslash(std::string_view(path).substr(0, FolderPartLength(path)), false);
}

// `name` below `folder`; `folder` itself for no name.
std::string Below(const std::string& folder, unsigned char name) {
    return name != kNone ? SetTrailingBackslash(folder, true) + (kNames + name) : folder;
}

// The shell's folder `number` through one of its two bindings (see the header): one
// body for both, as the kernel carries it.
std::string ShellPath(bool folderPath, int number) {
    using SpecialProc = BOOL(WINAPI*)(HWND, char*, int, BOOL);
    using FolderProc = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);
    void* const proc = reinterpret_cast<void*>(
        folderPath ? GetLibraryProc(g_folderPathLibrary, "SHGetFolderPathA")
                   : GetLibraryProc(g_specialFolderLibrary, "SHGetSpecialFolderPathA"));
    char buffer[kShellBufferSize] = {};
    if (!proc) return {};
    const bool found =
        folderPath ? reinterpret_cast<FolderProc>(proc)(nullptr, number | kCreateFolder, nullptr, 0,
                                                        buffer) == 0
                   : reinterpret_cast<SpecialProc>(proc)(nullptr, buffer, number, FALSE) != FALSE;
    return found ? BufferText(buffer) : std::string();
}

} // namespace

std::string SpecialFolderPath(int number) {
    return ShellPath(false, number);
}

std::string FolderPathCreate(int number) {
    return ShellPath(true, number);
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

std::string ShellFolder(MacroValue folder, bool withBackslash) {
    const FolderRule& rule =
        kRules[static_cast<size_t>(folder) - static_cast<size_t>(MacroValue::UserDir)];
    std::string path = ShellPath(rule.folderPath, rule.number);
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
            path = Below(ShellFolder(MacroValue::UserDir, false), rule.name);
            if (FolderExists(path)) break;
            [[fallthrough]];
        case Fallback::AllUsers:
            path = Below(ShellFolder(MacroValue::AllUsersDir, false), rule.name);
            break;
        }
    }
    return SetTrailingBackslash(path, withBackslash);
}
