// A fixed machine for the macro tests: every value is a field the test may change, and
// every question is counted.
#pragma once

#include <iterator>
#include <map>
#include <string>

#include "paths/MacroValues.h"

// Stands in for the system when macros are expanded, so the expected texts hold on whatever
// computer runs the tests. Value counts a question under its name from kNames, then answers from
// the matching field, or builds the answer from that same name when it is a shell folder.
// LocalClock counts and answers the one question that has no MacroValue. The counts add up over
// the object's life, so a test that checks several expansions in turn clears them in between.
class TestMacroValues final : public MacroValues {
  public:
    // Folders are kept without a closing backslash, since the separator rule adds one only where
    // more path follows: "<InstallDir>setup.exe" gives "C:\App\setup.exe", "<InstallDir>" alone
    // "C:\App".
    std::string install = "C:\\App";
    std::string common = "C:\\Common";
    std::string aux = "C:\\Aux";
    std::string exeDir = "D:\\Kit";
    std::string originDir = "E:\\Media";
    std::string windows = "C:\\WINDOWS";
    std::string system = "C:\\WINDOWS\\system32";
    std::string system16 = "C:\\WINDOWS\\system";
    std::string fonts = "C:\\WINDOWS\\Fonts";
    std::string programFiles = "C:\\Program Files";
    std::string commonFiles = "C:\\Program Files\\Common Files";
    std::string startMenu = "C:\\Menu";
    std::string temp = "C:\\Temp";
    // Counted from 0 while the macros count from 1: runTimeFolders[2] answers <RunTimeDir_3>.
    std::string runTimeFolders[8] = {}; // empty, as the kernel defines none
    std::string loggedUser = "ann";
    std::string owner = "Ann Owner";
    std::string organization = "Acme";
    std::string computer = "BOX";
    std::string domain = "CORP";
    int32_t exitCode = 0;
    // Day 5 and month 3 differ and have one digit, so swapped fields and lost zeros both show:
    // <Date=1> must give "05-03-09" and <Date=2> "03-05-09".
    ClockReading clock{{2009, 3, 5, 13, 4, 59}, 250};
    // Unlike the "-" of the numeric date codes, so a result shows whether the separator was asked
    // for or fixed.
    std::string dateSeparator = ".";
    std::string timeSeparator = "_";
    // Two folders deep, so one ".." step still leaves a folder: "..\x" becomes "C:\Work\x".
    std::string currentFolder = "C:\\Work\\Dir";

    // How often each value was asked for, by the name of its function.
    std::map<std::string, int> asked;

    // The index matters only for run-time folders and month names, where it counts from 1; the
    // other values ignore it.
    std::string Value(MacroValue which, int index) override {
        // None leaves before the count, so it never appears in the map.
        if (which == MacroValue::None) return {};
        // The first question creates the entry at 0 and raises it to 1. A value not asked for has
        // no entry at all, which lets a test compare the whole map.
        ++asked[kNames[static_cast<size_t>(which)]];
        switch (which) {
        case MacroValue::InstallFolder:
            return install;
        case MacroValue::CommonFolder:
            return common;
        case MacroValue::AuxFolder:
            return aux;
        case MacroValue::ExeDir:
            return exeDir;
        case MacroValue::OriginDir:
            return originDir;
        case MacroValue::WindowsDir:
            return windows;
        case MacroValue::SystemDir:
            return system;
        case MacroValue::System16Dir:
            return system16;
        case MacroValue::FontDir:
            return fonts;
        case MacroValue::ProgramFilesDir:
            return programFiles;
        case MacroValue::CommonFilesDir:
            return commonFiles;
        case MacroValue::StartMenuDir:
            return startMenu;
        case MacroValue::TempDir:
            return temp;
        case MacroValue::RunTimeFolder:
            // Numbers outside 1 to 8 give an empty text instead of reading past the array.
            return index >= 1 && index <= 8 ? runTimeFolders[index - 1] : std::string();
        case MacroValue::LoggedUserName:
            return loggedUser;
        case MacroValue::RegisteredOwner:
            return owner;
        case MacroValue::RegisteredOrganization:
            return organization;
        case MacroValue::ComputerName:
            return computer;
        case MacroValue::CurrentDomainName:
            return domain;
        case MacroValue::LastExecutableExitCode:
            return std::to_string(exitCode);
        case MacroValue::DateSeparator:
            return dateSeparator;
        case MacroValue::TimeSeparator:
            return timeSeparator;
        case MacroValue::LongMonthName: {
            // The \xE4 makes March a name with a byte above 0x7F, so date texts are tested beyond
            // ASCII too.
            static const char* const kMonths[] = {"Januar",    "Februar", "M\xE4rz",  "April",
                                                  "Mai",       "Juni",    "Juli",     "August",
                                                  "September", "Oktober", "November", "Dezember"};
            return index >= 1 && index <= 12 ? kMonths[index - 1] : "";
        }
        case MacroValue::CurrentFolder:
            return currentFolder;
        // Putting the name into the path makes a mixed-up folder visible: UserDir gives
        // "U:\UserDir". An enumerator without a case of its own also ends here.
        default: // shell folders are "U:\" and the value's name
            return std::string("U:\\") + kNames[static_cast<size_t>(which)];
        }
    }
    ClockReading LocalClock() override {
        ++asked["LocalClock"];
        return clock;
    }

  private:
    // The values' names in the order of MacroValue.
    static constexpr const char* kNames[] = {"None",
                                             "InstallFolder",
                                             "CommonFolder",
                                             "AuxFolder",
                                             "ExeDir",
                                             "OriginDir",
                                             "WindowsDir",
                                             "SystemDir",
                                             "System16Dir",
                                             "FontDir",
                                             "ProgramFilesDir",
                                             "CommonFilesDir",
                                             "StartMenuDir",
                                             "TempDir",
                                             "UserDir",
                                             "UserAppDataDir",
                                             "UserLocalAppDataDir",
                                             "MyDocumentsDir",
                                             "UserStartMenuDir",
                                             "UserStartProgramMenuDir",
                                             "UserDesktopDir",
                                             "DocumentsAndSettingsDir",
                                             "AllUsersDir",
                                             "AllUsersAppDataDir",
                                             "AllUsersDocumentsDir",
                                             "AllUsersStartMenuDir",
                                             "AllUsersStartProgramMenuDir",
                                             "AllUsersDesktopDir",
                                             "RunTimeFolder",
                                             "LoggedUserName",
                                             "RegisteredOwner",
                                             "RegisteredOrganization",
                                             "ComputerName",
                                             "CurrentDomainName",
                                             "LastExecutableExitCode",
                                             "DateSeparator",
                                             "TimeSeparator",
                                             "LongMonthName",
                                             "CurrentFolder"};
    // Value indexes the list without a range check, so a missing or extra name must stop the
    // build. Only the count is compared: the order has to be kept by hand, with CurrentFolder
    // last.
    static_assert(std::size(kNames) == static_cast<size_t>(MacroValue::CurrentFolder) + 1);
};
