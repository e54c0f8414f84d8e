// What the path macros stand for on this machine. The Windows layer answers from the
// system; tests answer from tables. The expansion asks for a value only when its macro
// occurs in the text, and asks again on every expansion.
#pragma once

#include <string>

#include "paths/DateSerial.h"

// The values a macro can ask for. Folders come as the macros use them: without a
// trailing backslash, unless their source gives one. A value that cannot be found is
// the empty text.
enum class MacroValue : unsigned char {
    None, // no source: the empty text
    // The product's three installation folders (empty until they are set).
    InstallFolder,
    CommonFolder,
    AuxFolder,
    // The kernel's own folder ("<SrcDir>", "<ServiceDir>").
    ExeDir,
    // The folder of the setup file the kernel was started for (see OriginFolderOf).
    OriginDir,
    WindowsDir,
    SystemDir,
    System16Dir,
    FontDir,
    ProgramFilesDir,
    CommonFilesDir,
    StartMenuDir,
    TempDir,
    // Shell folders of the user and of all users, in the order of their macros.
    UserDir,
    UserAppDataDir,
    UserLocalAppDataDir,
    MyDocumentsDir,
    UserStartMenuDir,
    UserStartProgramMenuDir,
    UserDesktopDir,
    DocumentsAndSettingsDir,
    AllUsersDir,
    AllUsersAppDataDir,
    AllUsersDocumentsDir,
    AllUsersStartMenuDir,
    AllUsersStartProgramMenuDir,
    AllUsersDesktopDir,
    // Run-time folder `index`, 1 to 8.
    RunTimeFolder,
    // Names of the user, the registered owner and organisation, the computer and the
    // domain.
    LoggedUserName,
    RegisteredOwner,
    RegisteredOrganization,
    ComputerName,
    CurrentDomainName,
    // The exit code of the last program the kernel ran and waited for, as signed
    // decimal text; "0" before any.
    LastExecutableExitCode,
    // The regional settings the date macro writes the clock with: the separators, and
    // the full name of month `index` (1 to 12) in the system language.
    DateSeparator,
    TimeSeparator,
    LongMonthName,
    // The process's current folder, against which relative paths are resolved.
    CurrentFolder,
};

class MacroValues {
  public:
    // `which` as text; `index` is the run-time folder's or month's number, else 0. (One
    // question over an enumeration keeps the kernel small: every virtual function costs
    // a table slot and a call site of its own.)
    virtual std::string Value(MacroValue which, int index) = 0;
    // The local clock the date macro writes.
    virtual ClockReading LocalClock() = 0;

  protected:
    // Never owned through this interface.
    ~MacroValues() = default;
};
