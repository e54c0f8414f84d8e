#include "paths/PathMacros.h"

#include <algorithm>

#include "paths/ResolveDots.h"
#include "support/Numbers.h"
#include "support/PathText.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

// What a row of the macro table does.
enum class Step : unsigned char {
    Folder,          // ReplaceMacro: a backslash after a folder that more path follows
    Plain,           // the value as it is
    Drive,           // the value's first three characters ("C:\")
    Disk,            // its first two ("C:")
    ExitCode,        // decimal text of the last exit code
    RunTimeFolders,  // the eight run-time folder macros, when "<RunTimeDir_" occurs
    Snapshot,        // the text is remembered here
    RemoveIfChanged, // removed only when the text differs from the snapshot
};

// The value a row asks for; None removes the macro. (An index and a switch cost the
// kernel less than a table of member function pointers.)
enum class Value : unsigned char {
    None,
    Install,
    Common,
    Aux,
    ExeDir,
    OriginDir,
    WindowsDir,
    SystemDir,
    System16Dir,
    FontDir,
    ProgramFilesDir,
    CommonFilesDir,
    StartMenuDir,
    TempDir,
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
    LoggedUserName,
    RegisteredOwner,
    RegisteredOrganization,
    ComputerName,
    CurrentDomainName,
};

std::string Ask(MacroValues& v, Value value) {
    switch (value) {
    case Value::None:
        break;
    case Value::Install:
        return v.InstallFolder();
    case Value::Common:
        return v.CommonFolder();
    case Value::Aux:
        return v.AuxFolder();
    case Value::ExeDir:
        return v.ExeDir();
    case Value::OriginDir:
        return v.OriginDir();
    case Value::WindowsDir:
        return v.WindowsDir();
    case Value::SystemDir:
        return v.SystemDir();
    case Value::System16Dir:
        return v.System16Dir();
    case Value::FontDir:
        return v.FontDir();
    case Value::ProgramFilesDir:
        return v.ProgramFilesDir();
    case Value::CommonFilesDir:
        return v.CommonFilesDir();
    case Value::StartMenuDir:
        return v.StartMenuDir();
    case Value::TempDir:
        return v.TempDir();
    case Value::UserDir:
        return v.UserDir();
    case Value::UserAppDataDir:
        return v.UserAppDataDir();
    case Value::UserLocalAppDataDir:
        return v.UserLocalAppDataDir();
    case Value::MyDocumentsDir:
        return v.MyDocumentsDir();
    case Value::UserStartMenuDir:
        return v.UserStartMenuDir();
    case Value::UserStartProgramMenuDir:
        return v.UserStartProgramMenuDir();
    case Value::UserDesktopDir:
        return v.UserDesktopDir();
    case Value::DocumentsAndSettingsDir:
        return v.DocumentsAndSettingsDir();
    case Value::AllUsersDir:
        return v.AllUsersDir();
    case Value::AllUsersAppDataDir:
        return v.AllUsersAppDataDir();
    case Value::AllUsersDocumentsDir:
        return v.AllUsersDocumentsDir();
    case Value::AllUsersStartMenuDir:
        return v.AllUsersStartMenuDir();
    case Value::AllUsersStartProgramMenuDir:
        return v.AllUsersStartProgramMenuDir();
    case Value::AllUsersDesktopDir:
        return v.AllUsersDesktopDir();
    case Value::LoggedUserName:
        return v.LoggedUserName();
    case Value::RegisteredOwner:
        return v.RegisteredOwner();
    case Value::RegisteredOrganization:
        return v.RegisteredOrganization();
    case Value::ComputerName:
        return v.ComputerName();
    case Value::CurrentDomainName:
        return v.CurrentDomainName();
    }
    return {};
}

struct MacroRow {
    const char* macro;
    Step step;
    Value value = Value::None;
};

// Every macro in the order of expansion: later rows see the values of earlier ones.
constexpr MacroRow kMacroRows[] = {
    {"<LoggedUserName>", Step::Plain, Value::LoggedUserName},
    {"<UserName>", Step::Plain, Value::RegisteredOwner},
    {"<CompanyName>", Step::Plain, Value::RegisteredOrganization},
    {"<ComputerName>", Step::Plain, Value::ComputerName},
    {"<CurrentDomainName>", Step::Plain, Value::CurrentDomainName},
    {"<LastExecutableExitCode>", Step::ExitCode},
    // Values this system has no source for: the macros go.
    {"<EnteredUserName>", Step::Plain},
    {"<EnteredCompanyName>", Step::Plain},
    {"<EnteredStartProgramMenu>", Step::Plain},
    {"<VendorCompanyName>", Step::Plain},
    {"<ProjectName>", Step::Plain},
    {"<ProgramDescriptiveName>", Step::Plain},
    {"<ProgramVersion>", Step::Plain},
    {"<SelectedLanguage>", Step::Plain},
    {"", Step::Snapshot},
    {"<UnInstallExePath>", Step::Plain},
    {"<RunTimeDir_", Step::RunTimeFolders},
    {"<Application Folder>", Step::Folder, Value::Install},
    {"<Common Folder>", Step::Folder, Value::Common},
    {"<Auxiliary Folder>", Step::Folder, Value::Aux},
    {"<Windows Directory>", Step::Folder, Value::WindowsDir},
    {"<System Directory>", Step::Folder, Value::SystemDir},
    {"<System16 Directory>", Step::Folder, Value::System16Dir},
    // A text written with the older folder names above keeps no newer install macro.
    {"<InstallDir>", Step::RemoveIfChanged},
    {"<InstallCommonDir>", Step::RemoveIfChanged},
    {"<InstallAuxDir>", Step::RemoveIfChanged},
    {"<AbsoluteDir>", Step::Plain},
    {"<InstallDir>", Step::Folder, Value::Install},
    {"<InstallCommonDir>", Step::Folder, Value::Common},
    {"<InstallAuxDir>", Step::Folder, Value::Aux},
    {"<AbsoluteDir>", Step::Plain},
    {"<WinDir>", Step::Folder, Value::WindowsDir},
    {"<WinSysDir>", Step::Folder, Value::SystemDir},
    {"<WinSys32Dir>", Step::Folder, Value::SystemDir},
    {"<WinSys16Dir>", Step::Folder, Value::System16Dir},
    {"<InstallDrive>", Step::Drive, Value::Install},
    {"<WinDrive>", Step::Drive, Value::WindowsDir},
    {"<WinSysDrive>", Step::Drive, Value::SystemDir},
    {"<OriginDrive>", Step::Drive, Value::OriginDir},
    {"<InstallDisk>", Step::Disk, Value::Install},
    {"<WinDisk>", Step::Disk, Value::WindowsDir},
    {"<WinSysDisk>", Step::Disk, Value::SystemDir},
    {"<OriginDisk>", Step::Disk, Value::OriginDir},
    {"<StartMenuDir>", Step::Folder, Value::StartMenuDir},
    {"<ProgramFilesDir>", Step::Folder, Value::ProgramFilesDir},
    {"<CommonFilesDir>", Step::Folder, Value::CommonFilesDir},
    {"<FontDir>", Step::Folder, Value::FontDir},
    {"<SrcDir>", Step::Folder, Value::ExeDir},
    {"<OriginDir>", Step::Folder, Value::OriginDir},
    {"<TempDir>", Step::Folder, Value::TempDir},
    {"<ServiceDir>", Step::Folder, Value::ExeDir},
    {"<UserDir>", Step::Folder, Value::UserDir},
    {"<UserAppDataDir>", Step::Folder, Value::UserAppDataDir},
    {"<UserLocalAppDataDir>", Step::Folder, Value::UserLocalAppDataDir},
    {"<MyDocumentsDir>", Step::Folder, Value::MyDocumentsDir},
    {"<UserStartMenuDir>", Step::Folder, Value::UserStartMenuDir},
    {"<UserStartProgramMenuDir>", Step::Folder, Value::UserStartProgramMenuDir},
    {"<UserDesktopDir>", Step::Folder, Value::UserDesktopDir},
    {"<DocumentsAndSettingsDir>", Step::Folder, Value::DocumentsAndSettingsDir},
    {"<AllUsersDir>", Step::Folder, Value::AllUsersDir},
    {"<AllUsersAppDataDir>", Step::Folder, Value::AllUsersAppDataDir},
    {"<AllUsersDocumentsDir>", Step::Folder, Value::AllUsersDocumentsDir},
    {"<AllUsersStartMenuDir>", Step::Folder, Value::AllUsersStartMenuDir},
    {"<AllUsersStartProgramMenuDir>", Step::Folder, Value::AllUsersStartProgramMenuDir},
    {"<AllUsersDesktopDir>", Step::Folder, Value::AllUsersDesktopDir},
};

void ExpandRunTimeFolders(std::string& text, MacroValues& values) {
    for (int index = 1; index <= 8; ++index) {
        const std::string macro = Concat("<RunTimeDir_", static_cast<char>('0' + index), ">");
        if (PosText(macro, text) != 0)
            text = ReplaceMacro(text, macro, values.RunTimeFolder(index));
    }
}

// The forms of the date codes "#" and "0" to "7", in that order. In a form "d", "m",
// "y", "h", "n" and "s" are the day, month, year, hour, minute and second in two
// digits, "Y" the year in four, "M" the month's full name, "/" and ":" the system's
// date and time separators; any other character stands for itself. Code "0" counts
// days instead.
constexpr std::string_view kDateCodes = "#01234567";
constexpr const char* kDateForms[] = {
    "d/M/Y", "", "d-m-y", "m-d-y", "y-m-d", "d-m-Y", "m-d-Y", "Y-m-d", "Y-m-d h:n:s",
};

std::string DateText(std::string_view form, const LocalDateTime& t, MacroValues& values) {
    const std::string dateSeparator =
        form.find('/') != std::string_view::npos ? values.DateSeparator() : std::string();
    const std::string timeSeparator =
        form.find(':') != std::string_view::npos ? values.TimeSeparator() : std::string();
    std::string text;
    for (char c : form) {
        int number = 0;
        int width = 2;
        switch (c) {
        case 'd':
            number = t.day;
            break;
        case 'm':
            number = t.month;
            break;
        // The remainder is taken non-negative so that it stays two digits.
        case 'y':
            number = ((t.year % 100) + 100) % 100;
            break;
        case 'Y':
            number = t.year;
            width = 4;
            break;
        case 'h':
            number = t.hour;
            break;
        case 'n':
            number = t.minute;
            break;
        case 's':
            number = t.second;
            break;
        default:
            width = 0;
        }
        if (width != 0)
            Append(text, ZeroPad(number, width));
        else if (c == 'M' && t.month >= 1 && t.month <= 12)
            Append(text, values.LongMonthName(t.month));
        else if (c == '/')
            Append(text, dateSeparator);
        else if (c == ':')
            Append(text, timeSeparator);
        else if (c != 'M')
            text += c;
    }
    return text;
}

} // namespace

std::string ReplaceMacro(std::string_view text, std::string_view macro, std::string_view value) {
    const int at = PosText(macro, text);
    if (at == 0) return std::string(text);
    const size_t next = static_cast<size_t>(at) - 1 + macro.size();
    bool backslash = next < text.size();
    if (backslash) {
        const char c = text[next];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool listSeparator = c == text.front() && c == text.back() && c != '<' && !letter;
        backslash = c != ' ' && !listSeparator;
    }
    return ReplaceAllText(text, macro, backslash ? Concat(value, '\\') : std::string(value));
}

std::string ExpandDateMacro(std::string_view text, MacroValues& values) {
    constexpr std::string_view kDate = "<Date=";
    const int at = PosText(kDate, text);
    if (at == 0) return std::string(text);
    const size_t code = static_cast<size_t>(at) - 1 + kDate.size();
    // A ">" after "<Date=" means a character follows the code.
    if (text.find('>', code) == std::string_view::npos) return std::string(text);
    const size_t form = kDateCodes.find(text[code]);
    if (form == std::string_view::npos) return std::string(text);
    const ClockReading now = values.LocalClock();
    const std::string value =
        form == 1 ? DecimalText(DaysSince2000(now)) : DateText(kDateForms[form], now.local, values);
    return Concat(text.substr(0, static_cast<size_t>(at) - 1), value, text.substr(code + 2));
}

std::string ExpandMacros(std::string_view text, MacroValues& values) {
    std::string result(text);
    if (result.find('<') != std::string::npos) {
        result = ExpandDateMacro(result, values);
        std::string snapshot;
        for (const MacroRow& row : kMacroRows) {
            if (row.step == Step::Snapshot) {
                snapshot = result;
                continue;
            }
            // A value is asked for only when its macro occurs.
            if (PosText(row.macro, result) == 0) continue;
            std::string value;
            switch (row.step) {
            case Step::RunTimeFolders:
                ExpandRunTimeFolders(result, values);
                continue;
            case Step::RemoveIfChanged:
                if (result == snapshot) continue;
                break;
            case Step::ExitCode:
                value = DecimalText(values.LastExecutableExitCode());
                break;
            default:
                value = Ask(values, row.value);
            }
            if (row.step == Step::Folder) {
                result = ReplaceMacro(result, row.macro, value);
                continue;
            }
            if (row.step == Step::Drive || row.step == Step::Disk)
                value.resize(std::min<size_t>(value.size(), row.step == Step::Drive ? 3 : 2));
            result = ReplaceAllText(result, row.macro, value);
        }
        if (result != snapshot) result = CollapseBackslashes(result, false);
    }
    return HasDotSteps(result) ? ResolveDots(result, values.CurrentFolder()) : result;
}
