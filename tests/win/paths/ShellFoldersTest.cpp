// The shell folders on the prefix's real shell, and with one of the shell's libraries
// missing (the library-name seam).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "PathsTestKit.h"
#include "paths/win/ShellFolders.h"
#include "support/win/Folders.h"
#include "support/win/SystemInfo.h"

// Wine lays the prefix's user out as Windows does and names the folders in the
// environment of every program.
TEST(ShellFolders, EachIsThePrefixsRealFolder) {
    const std::string profile = EnvironmentValue("USERPROFILE");
    const std::string appData = EnvironmentValue("APPDATA");
    const std::string programData = EnvironmentValue("ProgramData");
    const std::string publicFolder = EnvironmentValue("PUBLIC");
    ASSERT_FALSE(profile.empty() || appData.empty() || programData.empty() || publicFolder.empty());
    const std::string userMenu = appData + "\\Microsoft\\Windows\\Start Menu";
    const std::string allUsersMenu = programData + "\\Microsoft\\Windows\\Start Menu";
    const struct {
        NamedFolder folder;
        std::string expected;
    } cases[] = {
        {kUserDir, profile},
        {kDocumentsAndSettingsDir, ParentFolder(profile)},
        // The parent of "C:\ProgramData": the drive, without its backslash.
        {kAllUsersDir, ParentFolder(programData)},
        {kUserAppDataDir, appData},
        {kUserLocalAppDataDir, EnvironmentValue("LOCALAPPDATA")},
        {kAllUsersAppDataDir, programData},
        {kMyDocumentsDir, profile + "\\Documents"},
        {kAllUsersDocumentsDir, publicFolder + "\\Documents"},
        {kUserStartMenuDir, userMenu},
        {kAllUsersStartMenuDir, allUsersMenu},
        {kUserStartProgramMenuDir, userMenu + "\\Programs"},
        {kAllUsersStartProgramMenuDir, allUsersMenu + "\\Programs"},
        {kUserDesktopDir, profile + "\\Desktop"},
        {kAllUsersDesktopDir, publicFolder + "\\Desktop"},
    };
    for (const auto& c : cases) {
        ExpectFolder(c.folder, c.expected);
        EXPECT_TRUE(FolderExists(c.folder.folder(false))) << c.folder.name;
    }
}

TEST(ShellFolders, BindingsLoadTheSystemFoldersLibrariesAndKeepThem) {
    ASSERT_FALSE(FolderPathCreate(5).empty());
    ASSERT_FALSE(SpecialFolderPath(16).empty());
    for (const char* library : {"SHFolder.dll", "shell32.dll"}) {
        SCOPED_TRACE(library);
        const HMODULE module = GetModuleHandleA(library);
        ASSERT_NE(module, nullptr);
        char path[MAX_PATH] = {};
        ASSERT_GT(GetModuleFileNameA(module, path, MAX_PATH), 0u);
        EXPECT_TRUE(SameFolder(ParentFolder(path), SystemDir(false)));
    }
    // A number the shell does not know gives no folder, not a folder of another number.
    EXPECT_EQ(FolderPathCreate(0x7F), "");
    EXPECT_EQ(SpecialFolderPath(0x7F), "");
}

// With one library missing, the folders of the other binding stay the shell's, and
// the fallbacks build on them.
TEST(ShellFolders, WithOneLibraryMissingTheOtherStillServes) {
    const std::string windows = WindowsDir(false);
    const std::string profile = EnvironmentValue("USERPROFILE");
    const std::string drive = ParentFolder(EnvironmentValue("ProgramData"));
    ASSERT_FALSE(profile.empty() || drive.empty());
    const struct {
        const char* missing;
        NamedFolder folder;
        std::string expected;
    } cases[] = {
        // The user's desktop through the user's folder of the other binding, which
        // exists; the user has no "Start Menu" there, so all users' is built on the
        // drive, the parent of all users' application data.
        {"shell32", kUserDesktopDir, profile + "\\Desktop"},
        {"shell32", kUserStartMenuDir, drive + "\\Start Menu"},
        {"shell32", kUserStartProgramMenuDir, drive + "\\Start Menu\\Programs"},
        {"shell32", kAllUsersDesktopDir, drive + "\\Desktop"},
        {"shell32", kMyDocumentsDir, profile + "\\Documents"},
        {"SHFolder", kAllUsersDocumentsDir, windows + "\\Documents"},
        {"SHFolder", kAllUsersAppDataDir, windows + "\\Application Data"},
        {"SHFolder", kUserDesktopDir, profile + "\\Desktop"},
        {"SHFolder", kAllUsersStartMenuDir,
         EnvironmentValue("ProgramData") + "\\Microsoft\\Windows\\Start Menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const bool noShell32 = std::string(c.missing) == "shell32";
        ShellLibrariesNamed named(noShell32 ? kNoShell32 : "shell32.dll",
                                  noShell32 ? "SHFolder.dll" : kNoSHFolder);
        ExpectFolder(c.folder, c.expected);
    }
}
