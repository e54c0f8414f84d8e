// The current ResolveDots and ExpandMacros against their former implementations over
// random inputs: texts built from macro names in any case, path pieces, list
// separators, double-byte characters and stray bytes; machines whose values hold the
// same; current folders of every root kind; clocks in and outside the calendar.
// Usage: paths_differential [count [seed]]. Exit code 1 at the first difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "OldPaths.h"
#include "paths/PathMacros.h"
#include "paths/ResolveDots.h"
#include "support/CodePage.h"

namespace {

// A fixed calendar sweep compares the two day counts, then each round draws one machine, text and
// current folder and hands the same ones to the old and the new function. Every random choice
// comes from this one generator, so with the same binary a seed fixes the whole sequence, and a
// difference is reproduced by that seed with a count at least as large. Adding, removing or
// reordering a draw changes all inputs after it. The lead-byte table is shared state as well: it
// is chosen before a round's calls and stays unchanged through them.
std::mt19937_64 g_random;

// The remainder gives 0 to n - 1, so n must not be zero.
size_t Below(size_t n) {
    return static_cast<size_t>(g_random() % n);
}

// An entry listed twice, such as the single backslash or "..", is drawn twice as often.
// "<RunTimeDir_" and "<Date=" are left open, so the next piece may complete or spoil them. The
// pair 9F 5C is one character while 9F is a lead byte, and otherwise a stray byte before a real
// backslash.
const char* const kPieces[] = {
    "<LoggedUserName>",
    "<UserName>",
    "<CompanyName>",
    "<ComputerName>",
    "<CurrentDomainName>",
    "<LastExecutableExitCode>",
    "<EnteredUserName>",
    "<EnteredCompanyName>",
    "<EnteredStartProgramMenu>",
    "<VendorCompanyName>",
    "<ProjectName>",
    "<ProgramDescriptiveName>",
    "<ProgramVersion>",
    "<SelectedLanguage>",
    "<UnInstallExePath>",
    "<RunTimeDir_",
    "<RunTimeDir_1>",
    "<RunTimeDir_3>",
    "<RunTimeDir_8>",
    "<RunTimeDir_9>",
    "<Application Folder>",
    "<Common Folder>",
    "<Auxiliary Folder>",
    "<Windows Directory>",
    "<System Directory>",
    "<System16 Directory>",
    "<InstallDir>",
    "<InstallCommonDir>",
    "<InstallAuxDir>",
    "<AbsoluteDir>",
    "<WinDir>",
    "<WinSysDir>",
    "<WinSys32Dir>",
    "<WinSys16Dir>",
    "<InstallDrive>",
    "<WinDrive>",
    "<WinSysDrive>",
    "<OriginDrive>",
    "<InstallDisk>",
    "<WinDisk>",
    "<WinSysDisk>",
    "<OriginDisk>",
    "<StartMenuDir>",
    "<ProgramFilesDir>",
    "<CommonFilesDir>",
    "<FontDir>",
    "<SrcDir>",
    "<OriginDir>",
    "<TempDir>",
    "<ServiceDir>",
    "<UserDir>",
    "<UserAppDataDir>",
    "<UserLocalAppDataDir>",
    "<MyDocumentsDir>",
    "<UserStartMenuDir>",
    "<UserStartProgramMenuDir>",
    "<UserDesktopDir>",
    "<DocumentsAndSettingsDir>",
    "<AllUsersDir>",
    "<AllUsersAppDataDir>",
    "<AllUsersDocumentsDir>",
    "<AllUsersStartMenuDir>",
    "<AllUsersStartProgramMenuDir>",
    "<AllUsersDesktopDir>",
    "<Date=",
    "<Date=#>",
    "<Date=0>",
    "<Date=1>",
    "<Date=2>",
    "<Date=3>",
    "<Date=4>",
    "<Date=5>",
    "<Date=6>",
    "<Date=7>",
    "<Date=8>",
    "<",
    ">",
    "\\",
    "\\",
    "\\\\",
    "/",
    "..",
    "..",
    ".",
    ",",
    "|",
    " ",
    "C:",
    "c:",
    "D:",
    "x",
    "ab",
    "\\\\srv\\share",
    "\\\\.\\",
    "\\\\?\\",
    "\x81\\",
    "\x82",
    "\x9F\x5C",
    "\xE4",
    "\x01",
    "\x02",
    "^",
    "!",
    "~",
    "@",
    "#",
    "$",
    "&",
    "*",
    "\xFF",
    ";",
    "32",
};

// Flipping bit 0x20 swaps the case of an ASCII letter, as 0x41 'A' becomes 0x61 'a'; about one
// letter in four is changed and other bytes are left alone.
std::string RandomCase(std::string text) {
    for (char& c : text)
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && Below(4) == 0) c ^= 0x20;
    return text;
}

// The argument counts pieces, not bytes, and 0 gives an empty text. One piece in ten is a raw byte
// of any value, zero included, so the text must travel as a std::string with its length.
std::string RandomText(size_t pieces) {
    std::string text;
    for (size_t i = 0; i < pieces; ++i) {
        if (Below(10) == 0)
            text += static_cast<char>(Below(256));
        else
            text += RandomCase(kPieces[Below(std::size(kPieces))]);
    }
    return text;
}

// A list whose fields hold all but a few of the separators a rebuilt list may take,
// and fields with dot steps: replacing them may leave no separator free.
std::string CrowdedList() {
    std::string fill = "|^!~@#$&*\xFF;,+-_.:?'`()[]{}";
    // The loop ends at 0xFE because 0xFF is already in the literal. Each byte thus occurs once in
    // the fill, and erasing one really removes it.
    for (int c = 0x80; c <= 0xFE; ++c)
        fill += static_cast<char>(c);
    for (size_t drop = Below(3); drop > 0; --drop)
        fill.erase(Below(fill.size()), 1);
    const char separator = Below(2) ? ',' : '|';
    std::string fields[] = {fill, "C:\\a\\..\\b", RandomText(3) + "\\..\\x", RandomText(2)};
    std::string list(1, separator);
    for (size_t i = 0; i < 6; ++i) {
        std::string field = fields[Below(std::size(fields))];
        // A separator inside a field would split it, so it becomes 'x'. The list then holds
        // exactly seven separators, one in front and one after each of the six fields.
        for (char& c : field)
            if (c == separator) c = 'x';
        list += field;
        list += separator;
    }
    return list;
}

// The last folders but two depend on the lead-byte table: with 0x81 as a lead byte, one ends in
// half a character and the other has a backslash that belongs to a character.
const char* const kFolders[] = {
    "C:\\Work\\Dir",
    "C:\\",
    "C:",
    "c:x\\y",
    "\\\\srv\\share\\d",
    "\\\\srv",
    "\\\\srv\\\\sh\\",
    "\\\\.\\dev\\x",
    "\\\\?\\C:\\a",
    "\\",
    "\\a\\b",
    "rel\\dir",
    "",
    "D:\\a\\\x81",
    "C:\\\x81\\b\\",
    "/a/b",
    "C:/x/../y",
};

std::string RandomFolder() {
    return Below(3) == 0 ? RandomText(Below(6)) : kFolders[Below(std::size(kFolders))];
}

// Answers come from stored fields that no call changes, so both implementations see the same
// machine however often and in whatever order they ask.
class DiffValues final : public MacroValues {
  public:
    std::string values[64];
    std::string runTime[8];
    std::string months[12];
    ClockReading clock{{2009, 3, 5, 13, 4, 59}, 500};

    // Run-time folders and months count from 1: index 8 reads runTime[7], while 0 and 9 give "?".
    // Other values ignore the index and use the enumerator as a position, which must stay below
    // 64.
    std::string Value(MacroValue which, int index) override {
        if (which == MacroValue::RunTimeFolder)
            return index >= 1 && index <= 8 ? runTime[index - 1] : "?";
        if (which == MacroValue::LongMonthName)
            return index >= 1 && index <= 12 ? months[index - 1] : "?";
        return values[static_cast<size_t>(which)];
    }
    ClockReading LocalClock() override { return clock; }
};

// Half of the values are texts of up to three pieces, so a value may itself contain macro names,
// separators and dot steps.
std::string RandomValue() {
    switch (Below(4)) {
    case 0:
        return "";
    case 1:
        return RandomFolder();
    default:
        return RandomText(Below(4));
    }
}

// Three draws in four fall in -5 to 64, which covers valid months, days, hours and minutes and
// some just outside; the rest can be any int.
int RandomNumber() {
    return Below(4) == 0 ? static_cast<int>(g_random()) : static_cast<int>(Below(70)) - 5;
}

void Fail(const char* what, const std::string& text, const std::string& a, const std::string& b) {
    std::printf("%s differs\ntext: ", what);
    // Read as unsigned, a byte such as 0xE4 prints as E4 and not sign-extended as FFFFFFE4.
    for (unsigned char c : text)
        std::printf("%02X ", c);
    std::printf("\nold:  %s\nnew:  %s\n", a.c_str(), b.c_str());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    // A count of 0, which strtoull also returns for a text that is no number, runs the calendar
    // sweep alone.
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    g_random.seed(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    // Every day of the calendar, at the day's start, just after it and at its end.
    uint64_t days = 0;
    // Each month runs to 31, so dates such as 31 February are compared too: 9999 * 12 * 31 dates
    // at three times each make 11158884 readings.
    for (int year = 1; year <= 9999; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day)
                for (const ClockReading& time :
                     {ClockReading{{year, month, day, 0, 0, 0}, 0},
                      ClockReading{{year, month, day, 0, 0, 0}, 1},
                      ClockReading{{year, month, day, 23, 59, 59}, 999}}) {
                    ++days;
                    if (old::DaysSince2000(time) != DaysSince2000(time)) {
                        std::printf("DaysSince2000 differs: %d-%d-%d\n", year, month, day);
                        return 1;
                    }
                }
    std::printf("%llu clock readings, DaysSince2000 the same\n",
                static_cast<unsigned long long>(days));

    LeadByteTable table{};
    for (int b = 0x81; b <= 0x9F; ++b)
        table[static_cast<size_t>(b)] = true;
    // How often the interesting paths were taken, to show that the inputs reach them.
    uint64_t resolved = 0, lists = 0, listsKept = 0, expanded = 0;
    for (uint64_t i = 0; i < count; ++i) {
        // Both branches set the state, since a table from an earlier round would otherwise carry
        // over.
        if (Below(2) == 0)
            SetLeadBytes(table);
        else
            ClearLeadBytes();
        DiffValues values;
        for (std::string& v : values.values)
            v = RandomValue();
        for (std::string& v : values.runTime)
            v = RandomValue();
        for (std::string& v : values.months)
            v = RandomValue();
        // The loop above filled this slot too, so it is emptied only afterwards.
        values.values[static_cast<size_t>(MacroValue::None)] = "";
        if (Below(3) == 0) {
            LocalDateTime& t = values.clock.local;
            t = {RandomNumber() * (Below(2) ? 1 : 150),
                 RandomNumber(),
                 RandomNumber(),
                 RandomNumber(),
                 RandomNumber(),
                 RandomNumber()};
            values.clock.milliseconds = Below(2) ? RandomNumber() : static_cast<int>(Below(1000));
        }
        const std::string text = Below(20) == 0 ? CrowdedList() : RandomText(Below(12));
        const std::string current = RandomFolder();
        const std::string resolvedOld = old::ResolveDots(text, current);
        const std::string resolvedNew = ResolveDots(text, current);
        // The report joins text and folder; in its hex dump the folder follows the bytes 20 20 40
        // 20.
        if (resolvedOld != resolvedNew)
            Fail("ResolveDots", text + "  @ " + current, resolvedOld, resolvedNew);
        const std::string expandedOld = old::ExpandMacros(text, values);
        const std::string expandedNew = ExpandMacros(text, values);
        if (expandedOld != expandedNew) Fail("ExpandMacros", text, expandedOld, expandedNew);
        resolved += resolvedOld != text;
        // The order of the tests matters: for an empty text, text[0] reads the terminating zero
        // and fails, so back() is not reached. The size test keeps a lone separator from counting
        // as both ends of a list.
        const bool list = HasDotSteps(text) && (text[0] == ',' || text[0] == '|') &&
                          text.back() == text[0] && text.size() > 1;
        lists += list;
        listsKept += list && resolvedOld == text;
        expanded += expandedOld != text;
    }
    std::printf("%llu inputs, no difference (resolved %llu, lists %llu of which unchanged %llu, "
                "expanded %llu)\n",
                static_cast<unsigned long long>(count), static_cast<unsigned long long>(resolved),
                static_cast<unsigned long long>(lists), static_cast<unsigned long long>(listsKept),
                static_cast<unsigned long long>(expanded));
    return 0;
}
