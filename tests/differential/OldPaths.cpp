// The path macros' and dot steps' former implementations, kept beside the current
// ones to compare them over many random inputs (see PathsDifferential.cpp).
#include "OldPaths.h"

#include <algorithm>
#include <vector>

#include "paths/DateSerial.h"
#include "support/CodePage.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/PathText.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace old {

bool HasDotSteps(std::string_view text);
std::string FullPathOf(std::string_view path, std::string_view currentFolder);
std::string ReplaceMacro(std::string_view text, std::string_view macro, std::string_view value);
std::string ExpandDateMacro(std::string_view text, MacroValues& values);

namespace {

// What a byte of a path is. A byte after a lead byte belongs to its character.
enum ByteKind : char { kPartOfDoubleByte, kSingle, kSeparator };

// A path with "/" read as "\\", and the kind of each byte (a byte a kind, as in
// PathText.cpp).
struct PathChars {
    std::string text;
    std::string kind;
    bool Separator(size_t i) const { return i < kind.size() && kind[i] == kSeparator; }
    bool Single(size_t i) const { return i < kind.size() && kind[i] != kPartOfDoubleByte; }
};

PathChars ReadPath(std::string_view path) {
    PathChars p{std::string(path), std::string(path.size(), kPartOfDoubleByte)};
    for (size_t i = 0; i < path.size();) {
        if (IsLeadByte(static_cast<unsigned char>(path[i]))) {
            i += 2;
            continue;
        }
        if (path[i] == '/') p.text[i] = '\\';
        p.kind[i] = p.text[i] == '\\' ? kSeparator : kSingle;
        ++i;
    }
    return p;
}

enum class RootKind { Device, Network, Drive, DriveRelative, Rooted, Relative };

// Where a path's root ends and what kind it is; the steps follow it. A network root
// also tells where its server name ends and its share name begins.
struct Root {
    RootKind kind;
    size_t end;
    size_t serverEnd = 0;
    size_t shareBegin = 0;
};

Root FindRoot(const PathChars& p) {
    const size_t n = p.text.size();
    auto sep = [&](size_t i) { return p.Separator(i); };
    if (sep(0) && sep(1)) {
        if (p.Single(2) && (p.text[2] == '.' || p.text[2] == '?') && sep(3))
            return {RootKind::Device, 4};
        // "\\server\share": each name up to the next separator.
        Root root{RootKind::Network, 2};
        while (root.end < n && !sep(root.end))
            ++root.end;
        root.serverEnd = root.end;
        while (sep(root.end))
            ++root.end;
        root.shareBegin = root.end;
        while (root.end < n && !sep(root.end))
            ++root.end;
        return root;
    }
    if (sep(0)) return {RootKind::Rooted, 1};
    if (p.Single(0) && p.Single(1) && p.text[1] == ':')
        return {sep(2) ? RootKind::Drive : RootKind::DriveRelative, sep(2) ? 3u : 2u};
    return {RootKind::Relative, 0};
}

// A path being built: its root text and its steps.
struct Steps {
    std::string root;
    bool rootEndsWithSeparator = false;
    std::vector<std::string> steps;
};

// The root of `p`, a network root written with one separator between its names (so
// that a result reads back with the same root).
void TakeRoot(Steps& into, const PathChars& p, const Root& root) {
    const std::string_view text = p.text;
    if (root.kind == RootKind::Network) {
        into.root = text.substr(0, root.serverEnd);
        if (root.shareBegin < root.end)
            Append(into.root, '\\', text.substr(root.shareBegin, root.end - root.shareBegin));
        into.rootEndsWithSeparator = false;
        return;
    }
    into.root = text.substr(0, root.end);
    into.rootEndsWithSeparator = root.end > 0 && p.Separator(root.end - 1);
}

void AddSteps(Steps& into, const PathChars& p, size_t from) {
    const size_t n = p.text.size();
    for (size_t i = from; i < n;) {
        size_t end = i;
        while (end < n && !p.Separator(end))
            ++end;
        const std::string_view text = p.text;
        const std::string_view step = text.substr(i, end - i);
        if (step == "..") {
            if (!into.steps.empty()) into.steps.pop_back();
        } else if (!step.empty() && step != ".") {
            into.steps.emplace_back(text.substr(i, end - i));
        }
        i = end + 1;
    }
}

void TakeDriveRoot(Steps& into, char drive) {
    into.root = {drive, ':', '\\'};
    into.rootEndsWithSeparator = true;
}

// The current folder as a base: its root and its steps. A folder without a root of
// its own keeps "\" for a rooted path, so that the result reads back the same.
Steps CurrentBase(std::string_view currentFolder, bool forRootedPath) {
    const PathChars c = ReadPath(currentFolder);
    const Root root = FindRoot(c);
    Steps base;
    switch (root.kind) {
    case RootKind::DriveRelative:
        TakeDriveRoot(base, c.text[0]);
        break;
    case RootKind::Relative:
        if (forRootedPath) {
            base.root = "\\";
            base.rootEndsWithSeparator = true;
        }
        break;
    default:
        TakeRoot(base, c, root);
    }
    if (!forRootedPath) AddSteps(base, c, root.end);
    return base;
}

} // namespace

bool HasDotSteps(std::string_view text) {
    return text.find("\\..") != std::string_view::npos ||
           text.find("..\\") != std::string_view::npos;
}

std::string FullPathOf(std::string_view path, std::string_view currentFolder) {
    const PathChars p = ReadPath(path);
    const Root root = FindRoot(p);
    Steps full;
    switch (root.kind) {
    case RootKind::Device:
    case RootKind::Network:
    case RootKind::Drive:
        TakeRoot(full, p, root);
        break;
    case RootKind::Rooted:
        full = CurrentBase(currentFolder, true);
        break;
    case RootKind::DriveRelative: {
        // The current folder is the drive's only when it is on the same drive.
        const PathChars c = ReadPath(currentFolder);
        const Root current = FindRoot(c);
        const bool sameDrive =
            (current.kind == RootKind::Drive || current.kind == RootKind::DriveRelative) &&
            UpperAscii(c.text[0]) == UpperAscii(p.text[0]);
        if (sameDrive)
            full = CurrentBase(currentFolder, false);
        else
            TakeDriveRoot(full, p.text[0]);
        break;
    }
    case RootKind::Relative:
        full = CurrentBase(currentFolder, false);
        break;
    }
    AddSteps(full, p, root.end);

    std::string result = full.root;
    for (size_t i = 0; i < full.steps.size(); ++i) {
        if (i > 0 || (!full.root.empty() && !full.rootEndsWithSeparator)) result += '\\';
        result += full.steps[i];
    }
    const bool endsWithSeparator = !p.text.empty() && p.Separator(p.text.size() - 1);
    if (endsWithSeparator && !full.steps.empty()) result += '\\';
    return result;
}

std::string ResolveDots(std::string_view text, std::string_view currentFolder) {
    if (!HasDotSteps(text)) return std::string(text);
    std::string result(text);
    const int count = (text[0] == ',' || text[0] == '|') ? ListCount(text) : 0;
    if (count == 0) return FullPathOf(text, currentFolder);
    for (int i = 0; i < count; ++i) {
        const std::string field = ListItem(result, i);
        if (HasDotSteps(field)) SetListItem(result, i, FullPathOf(field, currentFolder));
    }
    return result;
}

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

// The former question for each value, asked through the one question of today.
std::string Ask(MacroValues& v, Value value) {
    constexpr MacroValue kAs[] = {
        MacroValue::None,
        MacroValue::InstallFolder,
        MacroValue::CommonFolder,
        MacroValue::AuxFolder,
        MacroValue::ExeDir,
        MacroValue::OriginDir,
        MacroValue::WindowsDir,
        MacroValue::SystemDir,
        MacroValue::System16Dir,
        MacroValue::FontDir,
        MacroValue::ProgramFilesDir,
        MacroValue::CommonFilesDir,
        MacroValue::StartMenuDir,
        MacroValue::TempDir,
        MacroValue::UserDir,
        MacroValue::UserAppDataDir,
        MacroValue::UserLocalAppDataDir,
        MacroValue::MyDocumentsDir,
        MacroValue::UserStartMenuDir,
        MacroValue::UserStartProgramMenuDir,
        MacroValue::UserDesktopDir,
        MacroValue::DocumentsAndSettingsDir,
        MacroValue::AllUsersDir,
        MacroValue::AllUsersAppDataDir,
        MacroValue::AllUsersDocumentsDir,
        MacroValue::AllUsersStartMenuDir,
        MacroValue::AllUsersStartProgramMenuDir,
        MacroValue::AllUsersDesktopDir,
        MacroValue::LoggedUserName,
        MacroValue::RegisteredOwner,
        MacroValue::RegisteredOrganization,
        MacroValue::ComputerName,
        MacroValue::CurrentDomainName,
    };
    return value == Value::None ? std::string() : v.Value(kAs[static_cast<size_t>(value)], 0);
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
            text = ReplaceMacro(text, macro, values.Value(MacroValue::RunTimeFolder, index));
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
    const std::string dateSeparator = form.find('/') != std::string_view::npos
                                          ? values.Value(MacroValue::DateSeparator, 0)
                                          : std::string();
    const std::string timeSeparator = form.find(':') != std::string_view::npos
                                          ? values.Value(MacroValue::TimeSeparator, 0)
                                          : std::string();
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
            Append(text, values.Value(MacroValue::LongMonthName, t.month));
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
    const std::string value = form == 1 ? DecimalText(old::DaysSince2000(now))
                                        : DateText(kDateForms[form], now.local, values);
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
                value = values.Value(MacroValue::LastExecutableExitCode, 0);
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
    return HasDotSteps(result) ? ResolveDots(result, values.Value(MacroValue::CurrentFolder, 0))
                               : result;
}

namespace former_dates {

constexpr int64_t kMillisecondsPerDay = 86400000;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    if (month == 2) return IsLeapYear(year) ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

// Days from 1 March of year 0 of the proleptic Gregorian calendar; only differences
// are used. Counting years from March puts the leap day at the end of each year.
int64_t DayNumber(int year, int month, int day) {
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t m = month <= 2 ? month + 9 : month - 3;
    return y * 365 + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
}

int64_t MillisecondsOfDay(const ClockReading& now) {
    const LocalDateTime& t = now.local;
    return ((t.hour * 60 + t.minute) * 60 + t.second) * int64_t{1000} + now.milliseconds;
}

int64_t DaysSinceSerialBase(const ClockReading& now) {
    return DayNumber(now.local.year, now.local.month, now.local.day) - DayNumber(1899, 12, 30);
}

} // namespace former_dates

int64_t DaysSince2000(const ClockReading& now) {
    using namespace former_dates;
    if (!IsValidReading(now)) return 0;
    const int64_t days =
        DayNumber(now.local.year, now.local.month, now.local.day) - DayNumber(2000, 1, 1);
    int64_t span = days * kMillisecondsPerDay + MillisecondsOfDay(now);
    if (span < 0) span = -span;
    return span / kMillisecondsPerDay;
}

} // namespace old
