// A fixed machine for the macro tests: every value is a field the test may change, and
// every question is counted.
#pragma once

#include <map>
#include <string>

#include "paths/MacroValues.h"

class TestMacroValues final : public MacroValues {
  public:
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
    std::string runTimeFolders[8] = {}; // empty, as the kernel defines none
    std::string loggedUser = "ann";
    std::string owner = "Ann Owner";
    std::string organization = "Acme";
    std::string computer = "BOX";
    std::string domain = "CORP";
    int32_t exitCode = 0;
    ClockReading clock{{2009, 3, 5, 13, 4, 59}, 250};
    std::string dateSeparator = ".";
    std::string timeSeparator = "_";
    std::string currentFolder = "C:\\Work\\Dir";

    // How often each value was asked for, by the name of its function.
    std::map<std::string, int> asked;

    // Shell folders are "U:\" and the function's name.
    static std::string ShellFolder(const char* name) { return std::string("U:\\") + name; }

    std::string InstallFolder() override { return Ask("InstallFolder", install); }
    std::string CommonFolder() override { return Ask("CommonFolder", common); }
    std::string AuxFolder() override { return Ask("AuxFolder", aux); }
    std::string ExeDir() override { return Ask("ExeDir", exeDir); }
    std::string OriginDir() override { return Ask("OriginDir", originDir); }
    std::string WindowsDir() override { return Ask("WindowsDir", windows); }
    std::string SystemDir() override { return Ask("SystemDir", system); }
    std::string System16Dir() override { return Ask("System16Dir", system16); }
    std::string FontDir() override { return Ask("FontDir", fonts); }
    std::string ProgramFilesDir() override { return Ask("ProgramFilesDir", programFiles); }
    std::string CommonFilesDir() override { return Ask("CommonFilesDir", commonFiles); }
    std::string StartMenuDir() override { return Ask("StartMenuDir", startMenu); }
    std::string TempDir() override { return Ask("TempDir", temp); }

#define SHELL_FOLDER(name)                                                                         \
    std::string name() override {                                                                  \
        return Ask(#name, ShellFolder(#name));                                                     \
    }
    SHELL_FOLDER(UserDir)
    SHELL_FOLDER(UserAppDataDir)
    SHELL_FOLDER(UserLocalAppDataDir)
    SHELL_FOLDER(MyDocumentsDir)
    SHELL_FOLDER(UserStartMenuDir)
    SHELL_FOLDER(UserStartProgramMenuDir)
    SHELL_FOLDER(UserDesktopDir)
    SHELL_FOLDER(DocumentsAndSettingsDir)
    SHELL_FOLDER(AllUsersDir)
    SHELL_FOLDER(AllUsersAppDataDir)
    SHELL_FOLDER(AllUsersDocumentsDir)
    SHELL_FOLDER(AllUsersStartMenuDir)
    SHELL_FOLDER(AllUsersStartProgramMenuDir)
    SHELL_FOLDER(AllUsersDesktopDir)
#undef SHELL_FOLDER

    std::string RunTimeFolder(int index) override {
        ++asked["RunTimeFolder"];
        return index >= 1 && index <= 8 ? runTimeFolders[index - 1] : std::string();
    }
    std::string LoggedUserName() override {
        return Ask("LoggedUserName", loggedUser);
    }
    std::string RegisteredOwner() override {
        return Ask("RegisteredOwner", owner);
    }
    std::string RegisteredOrganization() override {
        return Ask("RegisteredOrganization", organization);
    }
    std::string ComputerName() override {
        return Ask("ComputerName", computer);
    }
    std::string CurrentDomainName() override {
        return Ask("CurrentDomainName", domain);
    }
    int32_t LastExecutableExitCode() override {
        ++asked["LastExecutableExitCode"];
        return exitCode;
    }
    ClockReading LocalClock() override {
        ++asked["LocalClock"];
        return clock;
    }
    std::string DateSeparator() override {
        return Ask("DateSeparator", dateSeparator);
    }
    std::string TimeSeparator() override {
        return Ask("TimeSeparator", timeSeparator);
    }
    std::string LongMonthName(int month) override {
        static const char* const kNames[] = {"Januar",    "Februar", "M\xE4rz",  "April",
                                             "Mai",       "Juni",    "Juli",     "August",
                                             "September", "Oktober", "November", "Dezember"};
        ++asked["LongMonthName"];
        return month >= 1 && month <= 12 ? kNames[month - 1] : "";
    }
    std::string CurrentFolder() override {
        return Ask("CurrentFolder", currentFolder);
    }

  private:
    std::string Ask(const char* name, const std::string& value) {
        ++asked[name];
        return value;
    }
};
