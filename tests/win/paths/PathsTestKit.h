// Helpers of the path tests. What they expect is taken from sources other than the
// code under test: the environment that Wine sets up for the prefix's user, and plain
// path arithmetic.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The process's environment variable `name`; empty when it is not set.
std::string EnvironmentValue(const char* name);
// `path` without its last step ("C:\users\ann" gives "C:\users", "C:\x" gives "C:").
std::string ParentFolder(const std::string& path);
// Folders are named in any letter case.
testing::AssertionResult SameFolder(const std::string& actual, const std::string& expected);

// Folders a test made, removed again (the deepest first) however the test ends.
class MadeFolders {
  public:
    MadeFolders() = default;
    ~MadeFolders();
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    // Makes `folder` when it is missing (its parent must exist); true when it exists
    // afterwards.
    bool Make(const std::string& folder);

  private:
    std::vector<std::string> made_;
};

// A shell-folder function with its name.
struct NamedFolder {
    const char* name;
    std::string (*folder)(bool withBackslash);
};
extern const NamedFolder kUserDir, kDocumentsAndSettingsDir, kAllUsersDir, kUserAppDataDir,
    kUserLocalAppDataDir, kAllUsersAppDataDir, kMyDocumentsDir, kAllUsersDocumentsDir,
    kUserStartMenuDir, kAllUsersStartMenuDir, kUserStartProgramMenuDir,
    kAllUsersStartProgramMenuDir, kUserDesktopDir, kAllUsersDesktopDir;

// The folder of `f` is `expected` (in any letter case) without a trailing backslash,
// and that with exactly one when asked for one.
void ExpectFolder(const NamedFolder& f, const std::string& expected);

// The two libraries of the shell named as given for the life of the object; a name
// that does not exist makes its binding unavailable.
class ShellLibrariesNamed {
  public:
    ShellLibrariesNamed(const char* specialFolderLibrary, const char* folderPathLibrary);
    ~ShellLibrariesNamed();
    ShellLibrariesNamed(const ShellLibrariesNamed&) = delete;
    ShellLibrariesNamed& operator=(const ShellLibrariesNamed&) = delete;
};
inline constexpr const char* kNoShell32 = "NoShell32Here.dll";
inline constexpr const char* kNoSHFolder = "NoSHFolderHere.dll";
