#include "paths/PathMacros.h"

#include <algorithm>
#include <iterator>

#include "paths/ResolveDots.h"
#include "support/Numbers.h"
#include "support/PathText.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

// What a row of the macro table does.
enum class Step : char {
    End,             // no more rows
    Folder,          // ReplaceMacro: a backslash after a folder that more path follows
    Plain,           // the value as it is
    Drive,           // the value's first three characters ("C:\")
    Disk,            // its first two ("C:")
    Snapshot,        // the text is remembered here
    RemoveIfChanged, // removed only when the text differs from the snapshot
};

struct MacroRow {
    Step step;
    MacroValue value; // None removes the macro
    std::string_view macro;
};

using enum MacroValue;

// Every macro in the order of expansion: later rows see the values of earlier ones.
constexpr MacroRow kMacroRows[] = {
    {Step::Plain, LoggedUserName, "<LoggedUserName>"},
    {Step::Plain, RegisteredOwner, "<UserName>"},
    {Step::Plain, RegisteredOrganization, "<CompanyName>"},
    {Step::Plain, ComputerName, "<ComputerName>"},
    {Step::Plain, CurrentDomainName, "<CurrentDomainName>"},
    {Step::Plain, LastExecutableExitCode, "<LastExecutableExitCode>"},
    // Values this system has no source for: the macros go.
    {Step::Plain, None, "<EnteredUserName>"},
    {Step::Plain, None, "<EnteredCompanyName>"},
    {Step::Plain, None, "<EnteredStartProgramMenu>"},
    {Step::Plain, None, "<VendorCompanyName>"},
    {Step::Plain, None, "<ProjectName>"},
    {Step::Plain, None, "<ProgramDescriptiveName>"},
    {Step::Plain, None, "<ProgramVersion>"},
    {Step::Plain, None, "<SelectedLanguage>"},
    {Step::Snapshot, None, ""},
    {Step::Plain, None, "<UnInstallExePath>"},
    // Run-time folder N is asked for with its number, the macro's digit.
    {Step::Folder, RunTimeFolder, "<RunTimeDir_1>"},
    {Step::Folder, RunTimeFolder, "<RunTimeDir_2>"},
    {Step::Folder, RunTimeFolder, "<RunTimeDir_3>"},
    {Step::Folder, RunTimeFolder, "<RunTimeDir_4>"},
    {Step::Folder, RunTimeFolder, "<RunTimeDir_5>"},
    {Step::Folder, RunTimeFolder, "<RunTimeDir_6>"},
    {Step::Folder, RunTimeFolder, "<RunTimeDir_7>"},
    {Step::Folder, RunTimeFolder, "<RunTimeDir_8>"},
    {Step::Folder, InstallFolder, "<Application Folder>"},
    {Step::Folder, CommonFolder, "<Common Folder>"},
    {Step::Folder, AuxFolder, "<Auxiliary Folder>"},
    {Step::Folder, WindowsDir, "<Windows Directory>"},
    {Step::Folder, SystemDir, "<System Directory>"},
    {Step::Folder, System16Dir, "<System16 Directory>"},
    // A text written with the older folder names above keeps no newer install macro.
    {Step::RemoveIfChanged, None, "<InstallDir>"},
    {Step::RemoveIfChanged, None, "<InstallCommonDir>"},
    {Step::RemoveIfChanged, None, "<InstallAuxDir>"},
    {Step::Plain, None, "<AbsoluteDir>"},
    {Step::Folder, InstallFolder, "<InstallDir>"},
    {Step::Folder, CommonFolder, "<InstallCommonDir>"},
    {Step::Folder, AuxFolder, "<InstallAuxDir>"},
    {Step::Plain, None, "<AbsoluteDir>"},
    {Step::Folder, WindowsDir, "<WinDir>"},
    {Step::Folder, SystemDir, "<WinSysDir>"},
    {Step::Folder, SystemDir, "<WinSys32Dir>"},
    {Step::Folder, System16Dir, "<WinSys16Dir>"},
    {Step::Drive, InstallFolder, "<InstallDrive>"},
    {Step::Drive, WindowsDir, "<WinDrive>"},
    {Step::Drive, SystemDir, "<WinSysDrive>"},
    {Step::Drive, OriginDir, "<OriginDrive>"},
    {Step::Disk, InstallFolder, "<InstallDisk>"},
    {Step::Disk, WindowsDir, "<WinDisk>"},
    {Step::Disk, SystemDir, "<WinSysDisk>"},
    {Step::Disk, OriginDir, "<OriginDisk>"},
    {Step::Folder, StartMenuDir, "<StartMenuDir>"},
    {Step::Folder, ProgramFilesDir, "<ProgramFilesDir>"},
    {Step::Folder, CommonFilesDir, "<CommonFilesDir>"},
    {Step::Folder, FontDir, "<FontDir>"},
    {Step::Folder, ExeDir, "<SrcDir>"},
    {Step::Folder, OriginDir, "<OriginDir>"},
    {Step::Folder, TempDir, "<TempDir>"},
    {Step::Folder, ExeDir, "<ServiceDir>"},
    {Step::Folder, UserDir, "<UserDir>"},
    {Step::Folder, UserAppDataDir, "<UserAppDataDir>"},
    {Step::Folder, UserLocalAppDataDir, "<UserLocalAppDataDir>"},
    {Step::Folder, MyDocumentsDir, "<MyDocumentsDir>"},
    {Step::Folder, UserStartMenuDir, "<UserStartMenuDir>"},
    {Step::Folder, UserStartProgramMenuDir, "<UserStartProgramMenuDir>"},
    {Step::Folder, UserDesktopDir, "<UserDesktopDir>"},
    {Step::Folder, DocumentsAndSettingsDir, "<DocumentsAndSettingsDir>"},
    {Step::Folder, AllUsersDir, "<AllUsersDir>"},
    {Step::Folder, AllUsersAppDataDir, "<AllUsersAppDataDir>"},
    {Step::Folder, AllUsersDocumentsDir, "<AllUsersDocumentsDir>"},
    {Step::Folder, AllUsersStartMenuDir, "<AllUsersStartMenuDir>"},
    {Step::Folder, AllUsersStartProgramMenuDir, "<AllUsersStartProgramMenuDir>"},
    {Step::Folder, AllUsersDesktopDir, "<AllUsersDesktopDir>"},
};

// Words the macro names share. A packed name holds each of them as one byte, 0x80 and
// its number; its other letters as they are, and not its "<" and ">".
constexpr std::string_view kWords[] = {
    "RunTimeDir_", " Directory", "Documents", "AllUsers", " Folder", "Absolute",
    "Install",     "Program",    "Entered",   "Company",  "Desktop", "AppData",
    "WinSys",      "Common",     "Origin",    "System",   "Start",   "Drive",
    "User",        "Name",       "Menu",      "Disk",     "Win",     "Dir",
};

// The longest word at `at` of `name`, or -1 for none.
constexpr int WordAt(std::string_view name, size_t at) {
    int found = -1;
    for (size_t word = 0; word < std::size(kWords); ++word)
        if (name.substr(at, kWords[word].size()) == kWords[word] &&
            (found < 0 || kWords[word].size() > kWords[static_cast<size_t>(found)].size()))
            found = static_cast<int>(word);
    return found;
}

// `name` without its angle brackets, packed; into `out` when given. Its length.
constexpr size_t PackName(std::string_view name, char* out) {
    if (!name.empty()) name = name.substr(1, name.size() - 2);
    size_t length = 0;
    for (size_t at = 0; at < name.size(); ++length) {
        const int word = WordAt(name, at);
        if (out) out[length] = word < 0 ? name[at] : static_cast<char>(0x80 + word);
        at += word < 0 ? 1 : kWords[static_cast<size_t>(word)].size();
    }
    return length;
}

// The table as the kernel holds it: one constant array of rows, each its step, its
// value, the length of its macro's packed name and that name; a step of End closes
// it. The words follow, each its length and its letters. (Texts and pointers in an
// array of rows would cost a pointer and a relocation each.)
constexpr size_t RowsSize() {
    size_t size = 1;
    for (const MacroRow& row : kMacroRows)
        size += 3 + PackName(row.macro, nullptr);
    return size;
}

constexpr size_t WordsSize() {
    size_t size = 0;
    for (std::string_view word : kWords)
        size += 1 + word.size();
    return size;
}

struct PackedTable {
    char rows[RowsSize()];
    char words[WordsSize()];
};

constexpr PackedTable Pack() {
    PackedTable packed{};
    size_t at = 0;
    for (const MacroRow& row : kMacroRows) {
        packed.rows[at++] = static_cast<char>(row.step);
        packed.rows[at++] = static_cast<char>(row.value);
        const size_t length = PackName(row.macro, packed.rows + at + 1);
        packed.rows[at++] = static_cast<char>(length);
        at += length;
    }
    packed.rows[at] = static_cast<char>(Step::End);
    at = 0;
    for (std::string_view word : kWords) {
        packed.words[at++] = static_cast<char>(word.size());
        for (char c : word)
            packed.words[at++] = c;
    }
    return packed;
}

constexpr PackedTable kPacked = Pack();

// The longest macro, with its angle brackets.
constexpr size_t kLongestMacro = [] {
    size_t longest = 0;
    for (const MacroRow& row : kMacroRows)
        longest = std::max(longest, row.macro.size());
    return longest;
}();

// A macro as its packed name gives it, with its angle brackets.
struct Macro {
    char text[kLongestMacro];
    size_t size = 0;
    std::string_view View() const { return {text, size}; }
};

// Kept out of line: inlined into the expansion loop it costs the kernel more.
[[gnu::noinline]] Macro UnpackName(std::string_view name) {
    Macro macro;
    macro.text[macro.size++] = '<';
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x80) {
            macro.text[macro.size++] = c;
            continue;
        }
        const char* word = kPacked.words;
        for (int skip = static_cast<unsigned char>(c) - 0x80; skip > 0; --skip)
            word += 1 + *word;
        for (int letter = 1; letter <= *word; ++letter)
            macro.text[macro.size++] = word[letter];
    }
    macro.text[macro.size++] = '>';
    return macro;
}

// Whether a folder's value takes a backslash: `next` is the offset in `text` of the
// character after the macro's first occurrence (see ReplaceMacro).
bool TakesSeparator(std::string_view text, size_t next) {
    if (next >= text.size()) return false;
    const char c = text[next];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool listSeparator = c == text.front() && c == text.back() && c != '<' && !letter;
    return c != ' ' && !listSeparator;
}

// The date codes, each followed by its form: "#" and "0" to "7". In a form "d", "m",
// "y", "h", "n" and "s" are the day, month, year, hour, minute and second in two
// digits, "Y" the year in four, "M" the month's full name, "/" and ":" the system's
// date and time separators; any other character stands for itself. Code "0" counts
// days instead. No form holds a code.
constexpr std::string_view kDateCodes = "#01234567";
constexpr std::string_view kDateForms = "#d/M/Y0"
                                        "1d-m-y"
                                        "2m-d-y"
                                        "3y-m-d"
                                        "4d-m-Y"
                                        "5m-d-Y"
                                        "6Y-m-d"
                                        "7Y-m-d h:n:s";

// Kept out of line: inlined into the date macro it costs the kernel more.
[[gnu::noinline]] std::string DateText(std::string_view form, const LocalDateTime& t,
                                       MacroValues& values) {
    const std::string dateSeparator =
        form.find('/') != std::string_view::npos ? values.Value(DateSeparator, 0) : std::string();
    const std::string timeSeparator =
        form.find(':') != std::string_view::npos ? values.Value(TimeSeparator, 0) : std::string();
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
            Append(text, values.Value(LongMonthName, t.month));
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
    std::string withSeparator(value);
    if (TakesSeparator(text, static_cast<size_t>(at) - 1 + macro.size())) withSeparator += '\\';
    return ReplaceAllText(text, macro, withSeparator);
}

std::string ExpandDateMacro(std::string_view text, MacroValues& values) {
    constexpr std::string_view kDate = "<Date=";
    std::string result(text);
    const int at = PosText(kDate, text);
    if (at == 0) return result;
    const size_t code = static_cast<size_t>(at) - 1 + kDate.size();
    // A ">" after "<Date=" means a character follows the code.
    if (text.find('>', code) == std::string_view::npos) return result;
    if (kDateCodes.find(text[code]) == std::string_view::npos) return result;
    const ClockReading now = values.LocalClock();
    std::string value;
    if (text[code] == '0') {
        value = DecimalText(DaysSince2000(now));
    } else {
        const size_t form = kDateForms.find(text[code]) + 1;
        size_t end = form;
        while (end < kDateForms.size() &&
               kDateCodes.find(kDateForms[end]) == std::string_view::npos)
            ++end;
        value = DateText(kDateForms.substr(form, end - form), now.local, values);
    }
    return result.replace(static_cast<size_t>(at) - 1, kDate.size() + 2, value);
}

std::string ExpandMacros(std::string_view text, MacroValues& values) {
    std::string result(text);
    if (result.find('<') != std::string::npos) {
        result = ExpandDateMacro(result, values);
        std::string snapshot;
        for (const char* row = kPacked.rows; static_cast<Step>(*row) != Step::End;) {
            const Step step = static_cast<Step>(row[0]);
            const MacroValue which = static_cast<MacroValue>(row[1]);
            const std::string_view name(row + 3, static_cast<size_t>(row[2]));
            row += 3 + name.size();
            if (step == Step::Snapshot) {
                snapshot = result;
                continue;
            }
            // A value is asked for only when its macro occurs.
            const Macro unpacked = UnpackName(name);
            const std::string_view macro = unpacked.View();
            const int at = PosText(macro, result);
            if (at == 0 || (step == Step::RemoveIfChanged && result == snapshot)) continue;
            std::string value = values.Value(which, which == RunTimeFolder ? macro[12] - '0' : 0);
            if (step == Step::Drive || step == Step::Disk)
                value.resize(std::min<size_t>(value.size(), step == Step::Drive ? 3 : 2));
            if (step == Step::Folder &&
                TakesSeparator(result, static_cast<size_t>(at) - 1 + macro.size()))
                value += '\\';
            result = ReplaceAllText(result, macro, value);
        }
        if (result != snapshot) result = CollapseBackslashes(result, false);
    }
    return HasDotSteps(result) ? ResolveDots(result, values.Value(CurrentFolder, 0)) : result;
}
