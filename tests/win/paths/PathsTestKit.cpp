/*
 * Gives the path tests their expected values, their comparisons and changes to the machine that
 * undo themselves. EnvironmentValue and ParentFolder supply expected texts, SameFolder compares
 * them, and ExpectFolder puts one table entry through both of its forms. MadeFolders and
 * ShellLibrariesNamed undo their work in their destructors, so such an object must live exactly as
 * long as its change is needed.
 */
#include "PathsTestKit.h"

#include <windows.h>

#include "paths/win/ShellFolders.h"
#include "support/TextSearch.h"
#include "support/win/Folders.h"

std::string EnvironmentValue(const char* name) {
    char buffer[1024];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
    // A variable that does not fit makes the call return the size it needs, which is beyond the
    // buffer, so that case gives an empty string as well.
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

testing::AssertionResult SameFolder(const std::string& actual, const std::string& expected) {
    // An empty expectation fails even against an empty result, so a missing environment variable
    // cannot make a test pass.
    if (!expected.empty() && UpperCaseAscii(actual) == UpperCaseAscii(expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "got \"" << actual << "\", expected \"" << expected << "\"";
}

MadeFolders::~MadeFolders() {
    // RemoveDirectoryA removes only empty folders, so those made last, the inner ones, go first.
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
        RemoveDirectoryA(folder->c_str());
}

bool MadeFolders::Make(const std::string& folder) {
    // A folder that was already there is not recorded, so the destructor leaves it alone.
    if (FolderExists(folder)) return true;
    if (!CreateDirectoryA(folder.c_str(), nullptr)) return false;
    made_.push_back(folder);
    return true;
}

// Constants are private to their file by default; the extern declarations in the header make these
// visible to the tests.
const NamedFolder kUserDir{"UserDir", UserDir};
const NamedFolder kDocumentsAndSettingsDir{"DocumentsAndSettingsDir", DocumentsAndSettingsDir};
const NamedFolder kAllUsersDir{"AllUsersDir", AllUsersDir};
const NamedFolder kUserAppDataDir{"UserAppDataDir", UserAppDataDir};
const NamedFolder kUserLocalAppDataDir{"UserLocalAppDataDir", UserLocalAppDataDir};
const NamedFolder kAllUsersAppDataDir{"AllUsersAppDataDir", AllUsersAppDataDir};
const NamedFolder kMyDocumentsDir{"MyDocumentsDir", MyDocumentsDir};
const NamedFolder kAllUsersDocumentsDir{"AllUsersDocumentsDir", AllUsersDocumentsDir};
const NamedFolder kUserStartMenuDir{"UserStartMenuDir", UserStartMenuDir};
const NamedFolder kAllUsersStartMenuDir{"AllUsersStartMenuDir", AllUsersStartMenuDir};
const NamedFolder kUserStartProgramMenuDir{"UserStartProgramMenuDir", UserStartProgramMenuDir};
const NamedFolder kAllUsersStartProgramMenuDir{"AllUsersStartProgramMenuDir",
                                               AllUsersStartProgramMenuDir};
const NamedFolder kUserDesktopDir{"UserDesktopDir", UserDesktopDir};
const NamedFolder kAllUsersDesktopDir{"AllUsersDesktopDir", AllUsersDesktopDir};

void ExpectFolder(const NamedFolder& f, const std::string& expected) {
    SCOPED_TRACE(f.name);
    const std::string bare = f.folder(false);
    EXPECT_TRUE(SameFolder(bare, expected));
    EXPECT_EQ(f.folder(true), bare + "\\");
}

ShellLibrariesNamed::ShellLibrariesNamed(const char* specialFolderLibrary,
                                         const char* folderPathLibrary) {
    SetShellFolderLibraries(specialFolderLibrary, folderPathLibrary);
}

ShellLibrariesNamed::~ShellLibrariesNamed() {
    // Sets the usual names, not the ones in force before, so the end of an inner object would end
    // the effect of an outer one too.
    SetShellFolderLibraries("shell32.dll", "SHFolder.dll");
}
