#include "paths/win/MachineMacros.h"

#include <windows.h>

#include "paths/ExecutableExitCode.h"
#include "paths/PathMacros.h"
#include "paths/win/InstallFolders.h"
#include "paths/win/LocalClock.h"
#include "paths/win/MachineFolders.h"
#include "paths/win/RunTimeFolders.h"
#include "paths/win/ShellFolders.h"
#include "support/win/Identity.h"
#include "support/win/LocalTime.h"
#include "support/win/SystemInfo.h"

namespace {

// The functions of the same names outside the class are the machine's: `::` reaches
// them from inside it.
class MachineValues final : public MacroValues {
  public:
    std::string InstallFolder() override { return ::InstallFolder(); }
    std::string CommonFolder() override { return ::CommonFolder(); }
    std::string AuxFolder() override { return ::AuxFolder(); }
    std::string ExeDir() override { return ::ExeDir(false); }
    std::string OriginDir() override { return ::OriginDir(); }
    std::string WindowsDir() override { return ::WindowsDir(false); }
    std::string SystemDir() override { return ::SystemDir(false); }
    std::string System16Dir() override { return ::System16Dir(); }
    std::string FontDir() override { return ::FontDir(); }
    std::string ProgramFilesDir() override { return ::ProgramFilesDir(); }
    std::string CommonFilesDir() override { return ::CommonFilesDir(); }
    std::string StartMenuDir() override { return ::StartMenuDir(); }
    std::string TempDir() override { return ::TempDir(false); }

    std::string UserDir() override { return ::UserDir(false); }
    std::string UserAppDataDir() override { return ::UserAppDataDir(false); }
    std::string UserLocalAppDataDir() override { return ::UserLocalAppDataDir(false); }
    std::string MyDocumentsDir() override { return ::MyDocumentsDir(false); }
    std::string UserStartMenuDir() override { return ::UserStartMenuDir(false); }
    std::string UserStartProgramMenuDir() override { return ::UserStartProgramMenuDir(false); }
    std::string UserDesktopDir() override { return ::UserDesktopDir(false); }
    std::string DocumentsAndSettingsDir() override { return ::DocumentsAndSettingsDir(false); }
    std::string AllUsersDir() override { return ::AllUsersDir(false); }
    std::string AllUsersAppDataDir() override { return ::AllUsersAppDataDir(false); }
    std::string AllUsersDocumentsDir() override { return ::AllUsersDocumentsDir(false); }
    std::string AllUsersStartMenuDir() override { return ::AllUsersStartMenuDir(false); }
    std::string AllUsersStartProgramMenuDir() override {
        return ::AllUsersStartProgramMenuDir(false);
    }
    std::string AllUsersDesktopDir() override { return ::AllUsersDesktopDir(false); }
    std::string RunTimeFolder(int index) override { return ::RunTimeFolder(index); }

    std::string LoggedUserName() override { return ::LoggedUserName(); }
    std::string RegisteredOwner() override { return ::RegisteredOwner(); }
    std::string RegisteredOrganization() override { return ::RegisteredOrganization(); }
    std::string ComputerName() override { return ::ComputerName(); }
    std::string CurrentDomainName() override { return ::CurrentDomainName(); }
    int32_t LastExecutableExitCode() override { return ::LastExecutableExitCode(); }

    ClockReading LocalClock() override { return ::LocalClock(); }
    std::string DateSeparator() override { return ::DateSeparator(); }
    std::string TimeSeparator() override { return ::TimeSeparator(); }
    std::string LongMonthName(int month) override { return ::LongMonthName(month); }

    std::string CurrentFolder() override;
};

std::string MachineValues::CurrentFolder() {
    std::string folder(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
        // A buffer too small is answered with the size needed, zero included; a
        // failure with 0.
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}

} // namespace

std::string ExpandMacros(std::string_view text) {
    MachineValues values;
    return ExpandMacros(text, values);
}
