/*
 * Feeds the expander of path macros with values of the running system. ExpandMacros makes a
 * MachineValues and passes it to the overload that works over given values; that overload gets
 * folders, names and separators through Value and the time through LocalClock. Value only
 * dispatches: one case per macro value, with the shell folders left to the default.
 */
#include "paths/win/MachineMacros.h"

#include <windows.h>

#include "paths/ExecutableExitCode.h"
#include "paths/PathMacros.h"
#include "paths/win/InstallFolders.h"
#include "paths/win/LocalClock.h"
#include "paths/win/MachineFolders.h"
#include "paths/win/RunTimeFolders.h"
#include "paths/win/ShellFolders.h"
#include "support/Numbers.h"
#include "support/win/Identity.h"
#include "support/win/LocalTime.h"
#include "support/win/SystemInfo.h"

namespace {

class MachineValues final : public MacroValues {
  public:
    std::string Value(MacroValue which, int index) override;
    // The machine's function of the same name, outside the class.
    ClockReading LocalClock() override { return ::LocalClock(); }
};

// Asks for the current folder with a growing buffer, starting at MAX_PATH bytes. A failure answers
// 0, which passes the length test and so gives the empty text.
std::string CurrentFolder() {
    std::string folder(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
        // A buffer too small is answered with the size needed, zero included; a
        // failure with 0.
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        // With 260 bytes, a folder of 300 characters answers 301; the next call has 301 bytes,
        // answers 300 and ends the loop. Looping, not just a second try, also covers a folder
        // changed to a longer one between two calls.
        folder.resize(length);
    }
}

// `index` matters only to RunTimeFolder and LongMonthName; the other cases ignore it.
std::string MachineValues::Value(MacroValue which, int index) {
    switch (which) {
    case MacroValue::None:
        return {};
    case MacroValue::InstallFolder:
        return InstallFolder();
    case MacroValue::CommonFolder:
        return CommonFolder();
    case MacroValue::AuxFolder:
        return AuxFolder();
    case MacroValue::ExeDir:
        return ExeDir(false);
    case MacroValue::OriginDir:
        return OriginDir();
    case MacroValue::WindowsDir:
        return WindowsDir(false);
    case MacroValue::SystemDir:
        return SystemDir(false);
    case MacroValue::System16Dir:
        return System16Dir();
    case MacroValue::FontDir:
        return FontDir();
    case MacroValue::ProgramFilesDir:
        return ProgramFilesDir();
    case MacroValue::CommonFilesDir:
        return CommonFilesDir();
    case MacroValue::StartMenuDir:
        return StartMenuDir();
    case MacroValue::TempDir:
        return TempDir(false);
    case MacroValue::RunTimeFolder:
        return RunTimeFolder(index);
    case MacroValue::LoggedUserName:
        return LoggedUserName();
    case MacroValue::RegisteredOwner:
        return RegisteredOwner();
    case MacroValue::RegisteredOrganization:
        return RegisteredOrganization();
    case MacroValue::ComputerName:
        return ComputerName();
    case MacroValue::CurrentDomainName:
        return CurrentDomainName();
    case MacroValue::LastExecutableExitCode:
        return DecimalText(LastExecutableExitCode());
    case MacroValue::DateSeparator:
        return DateSeparator();
    case MacroValue::TimeSeparator:
        return TimeSeparator();
    case MacroValue::LongMonthName:
        return LongMonthName(index);
    case MacroValue::CurrentFolder:
        return CurrentFolder();
    // ShellFolder turns the value into a table index by its distance from UserDir, so a new macro
    // value outside that range needs a case of its own above.
    default: // the shell folders, UserDir to AllUsersDesktopDir
        return ShellFolder(which, false);
    }
}

} // namespace

std::string ExpandMacros(std::string_view text) {
    MachineValues values;
    // The second argument selects the overload over given values, so this is not a recursion.
    return ExpandMacros(text, values);
}
