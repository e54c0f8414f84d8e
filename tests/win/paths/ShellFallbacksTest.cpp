// The shell folders built from the Windows folder when neither of the shell's
// libraries is there (the library-name seam). The test names the prefix's registered
// owner, which every program reads: it runs alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../support/InfoValue.h"
#include "PathsTestKit.h"
#include "paths/win/ShellFolders.h"
#include "support/win/Folders.h"
#include "support/win/SystemInfo.h"

// Without the shell every folder is built from the Windows folder ("W" in the table)
// or, when the Windows folder holds "Profiles\" and the registered owner, from that
// profile ("P"). Built folders are not created. Each binding is looked for again at
// each call, so the seam takes effect at once and its end as well.
TEST(ShellFolders, WithoutEitherLibraryTheFoldersAreBuiltFromTheWindowsFolder) {
    InfoValue owner("RegisteredOwner");
    ASSERT_TRUE(owner.Opened());
    ASSERT_TRUE(owner.Set("Ann Owner"));
    const std::string windows = WindowsDir(false);
    const std::string profiles = windows + "\\Profiles";
    const std::string profile = profiles + "\\Ann Owner";
    ASSERT_FALSE(FolderExists(profile)) << "left by an earlier run: " << profile;

    const struct {
        NamedFolder folder;
        const char* withoutProfile;
        const char* withProfile;
    } cases[] = {
        {kUserDir, "W", "P"},
        {kDocumentsAndSettingsDir, "W", "P"},
        {kAllUsersDir, "W", "W"},
        {kUserAppDataDir, "W\\Application Data", "P\\Application Data"},
        {kUserLocalAppDataDir, "W\\Application Data", "P\\Application Data"},
        {kAllUsersAppDataDir, "W\\Application Data", "W\\Application Data"},
        {kMyDocumentsDir, "W\\My Documents", "P\\My Documents"},
        {kAllUsersDocumentsDir, "W\\Documents", "W\\Documents"},
        // The profile has a desktop but no start menu: the user's start menu is then
        // the one of all users.
        {kUserStartMenuDir, "W\\Start Menu", "W\\Start Menu"},
        {kAllUsersStartMenuDir, "W\\Start Menu", "W\\Start Menu"},
        {kUserStartProgramMenuDir, "W\\Start Menu\\Programs", "W\\Start Menu\\Programs"},
        {kAllUsersStartProgramMenuDir, "W\\Start Menu\\Programs", "W\\Start Menu\\Programs"},
        {kUserDesktopDir, "W\\Desktop", "P\\Desktop"},
        {kAllUsersDesktopDir, "W\\Desktop", "W\\Desktop"},
    };
    const auto expand = [&](const char* pattern) {
        return (pattern[0] == 'W' ? windows : profile) + (pattern + 1);
    };

    {
        ShellLibrariesNamed missing(kNoShell32, kNoSHFolder);
        EXPECT_EQ(FolderPathCreate(5), "");
        EXPECT_EQ(SpecialFolderPath(16), "");
        for (const auto& c : cases)
            ExpectFolder(c.folder, expand(c.withoutProfile));
        EXPECT_FALSE(FolderExists(windows + "\\Application Data"));
        EXPECT_FALSE(FolderExists(windows + "\\Documents"));

        MadeFolders made;
        ASSERT_TRUE(made.Make(profiles) && made.Make(profile) && made.Make(profile + "\\Desktop"));
        for (const auto& c : cases)
            ExpectFolder(c.folder, expand(c.withProfile));
        EXPECT_FALSE(FolderExists(profile + "\\My Documents"));
    }
    EXPECT_FALSE(FolderExists(profile));
    ExpectFolder(kUserDesktopDir, EnvironmentValue("USERPROFILE") + "\\Desktop");
}
