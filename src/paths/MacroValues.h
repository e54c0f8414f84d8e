// What the path macros stand for on this machine. The Windows layer answers from the
// system; tests answer from tables. The expansion asks for a value only when its macro
// occurs in the text, and asks again on every expansion.
#pragma once

#include <cstdint>
#include <string>

#include "paths/DateSerial.h"

class MacroValues {
  public:
    // Folders come as the macros use them: without a trailing backslash, unless their
    // source gives one. A folder that cannot be found is the empty text.

    // The product's three installation folders (empty until they are set).
    virtual std::string InstallFolder() = 0;
    virtual std::string CommonFolder() = 0;
    virtual std::string AuxFolder() = 0;
    // The kernel's own folder ("<SrcDir>", "<ServiceDir>").
    virtual std::string ExeDir() = 0;
    // The folder of the setup file the kernel was started for (see OriginFolderOf).
    virtual std::string OriginDir() = 0;
    virtual std::string WindowsDir() = 0;
    virtual std::string SystemDir() = 0;
    virtual std::string System16Dir() = 0;
    virtual std::string FontDir() = 0;
    virtual std::string ProgramFilesDir() = 0;
    virtual std::string CommonFilesDir() = 0;
    virtual std::string StartMenuDir() = 0;
    virtual std::string TempDir() = 0;

    // Shell folders of the user and of all users.
    virtual std::string UserDir() = 0;
    virtual std::string UserAppDataDir() = 0;
    virtual std::string UserLocalAppDataDir() = 0;
    virtual std::string MyDocumentsDir() = 0;
    virtual std::string UserStartMenuDir() = 0;
    virtual std::string UserStartProgramMenuDir() = 0;
    virtual std::string UserDesktopDir() = 0;
    virtual std::string DocumentsAndSettingsDir() = 0;
    virtual std::string AllUsersDir() = 0;
    virtual std::string AllUsersAppDataDir() = 0;
    virtual std::string AllUsersDocumentsDir() = 0;
    virtual std::string AllUsersStartMenuDir() = 0;
    virtual std::string AllUsersStartProgramMenuDir() = 0;
    virtual std::string AllUsersDesktopDir() = 0;
    // Run-time folder `index`, 1 to 8.
    virtual std::string RunTimeFolder(int index) = 0;

    // Names of the user, the registered owner and organisation, the computer and the
    // domain.
    virtual std::string LoggedUserName() = 0;
    virtual std::string RegisteredOwner() = 0;
    virtual std::string RegisteredOrganization() = 0;
    virtual std::string ComputerName() = 0;
    virtual std::string CurrentDomainName() = 0;
    // The exit code of the last program the kernel ran and waited for; 0 before any.
    virtual int32_t LastExecutableExitCode() = 0;

    // The local clock and the regional settings the date macro writes it with.
    virtual ClockReading LocalClock() = 0;
    virtual std::string DateSeparator() = 0;
    virtual std::string TimeSeparator() = 0;
    // The full name of `month` (1 to 12) in the system language.
    virtual std::string LongMonthName(int month) = 0;

    // The process's current folder, against which relative paths are resolved.
    virtual std::string CurrentFolder() = 0;

  protected:
    // Never owned through this interface.
    ~MacroValues() = default;
};
