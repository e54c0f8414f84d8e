// The machine's folders behind "<WinSys16Dir>", "<FontDir>", "<ProgramFilesDir>",
// "<CommonFilesDir>" and "<StartMenuDir>", read from the prefix's folders and
// registry. The user's "Shell Folders" values are changed for a moment and put back.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "../support/ProcessKit.h"
#include "PathsTestKit.h"
#include "paths/win/MachineFolders.h"
#include "support/win/Folders.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// One value of the user's "Shell Folders" key, set or deleted by the test and put
// back as it was at the end.
class ShellFoldersValue {
  public:
    explicit ShellFoldersValue(const char* name) : name_(name) {
        RegCreateKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key_, nullptr);
        char buffer[1024];
        DWORD size = sizeof(buffer);
        DWORD type = 0;
        if (RegQueryValueExA(key_, name_, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            saved_ = std::string(buffer, size > 0 ? size - 1 : 0);
    }
    ~ShellFoldersValue() {
        if (saved_)
            Set(*saved_);
        else
            Delete();
        RegCloseKey(key_);
    }
    ShellFoldersValue(const ShellFoldersValue&) = delete;
    ShellFoldersValue& operator=(const ShellFoldersValue&) = delete;

    bool Opened() const { return key_ != nullptr; }
    void Set(const std::string& value) {
        RegSetValueExA(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    }
    void Delete() { RegDeleteValueA(key_, name_); }

  private:
    const char* name_;
    HKEY key_ = nullptr;
    std::optional<std::string> saved_;
};

} // namespace

TEST(MachineFolders, System16DirIsTheSystemFolderWithout32WhenThatExists) {
    const std::string system = SystemDir(false);
    const std::string system16 = WindowsDir(true) + "system";
    // A 64-bit prefix has no 16-bit system folder: the system folder stands in.
    ASSERT_FALSE(FolderExists(system16));
    EXPECT_TRUE(SameFolder(System16Dir(), system));
    MadeFolders made;
    ASSERT_TRUE(made.Make(system16));
    EXPECT_TRUE(SameFolder(System16Dir(), system16));
}

TEST(MachineFolders, ProgramFoldersComeFromTheSystemsRegistry) {
    // A 64-bit program: the 64-bit folders, which Wine names in the environment too.
    EXPECT_TRUE(SameFolder(ProgramFilesDir(), EnvironmentValue("ProgramFiles")));
    EXPECT_TRUE(SameFolder(CommonFilesDir(), EnvironmentValue("CommonProgramFiles")));
}

TEST(MachineFolders, FontDirIsTheShellsFolderOnlyWhenItExists) {
    ShellFoldersValue fonts("Fonts");
    ASSERT_TRUE(fonts.Opened());
    ScratchFolder scratch;
    const std::string existing = scratch.Path() + "Fonts";
    ASSERT_TRUE(CreateDirectoryA(existing.c_str(), nullptr));
    const std::string windowsFonts = WindowsDir(true) + "Fonts";
    const struct {
        const char* name;
        std::optional<std::string> value;
        std::string expected;
    } cases[] = {
        {"existing folder", existing, existing},
        {"missing folder", scratch.Path() + "NoFonts", windowsFonts},
        {"a file, not a folder", ExePath(), windowsFonts},
        {"no value", std::nullopt, windowsFonts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value)
            fonts.Set(*c.value);
        else
            fonts.Delete();
        EXPECT_EQ(FontDir(), c.expected);
    }
    RemoveDirectoryA(existing.c_str());
}

TEST(MachineFolders, StartMenuDirIsTheRegistryValueAsItStands) {
    ShellFoldersValue startMenu("Start Menu");
    ASSERT_TRUE(startMenu.Opened());
    // Not checked against the disk, and kept with a trailing backslash.
    startMenu.Set("Q:\\No Such Menu\\");
    EXPECT_EQ(StartMenuDir(), "Q:\\No Such Menu\\");
    startMenu.Delete();
    EXPECT_EQ(StartMenuDir(), "");
}
