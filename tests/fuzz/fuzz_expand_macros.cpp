// ExpandMacros over fixed machines: an ordinary one, one whose values hold trailing
// backslashes, list separators and macros of their own, and one with a clock taken
// from the input (any numbers, the calendar's or not). Checked: a text without "<" is
// only resolved; the output grows by a bounded factor; and macro names match in any
// case: writing every known macro of the text in upper case gives the same result.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "paths/PathMacros.h"
#include "paths/ResolveDots.h"
#include "support/CodePage.h"

namespace {

constexpr std::string_view kKnownMacros[] = {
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
    "<RunTimeDir_1>",
    "<RunTimeDir_2>",
    "<RunTimeDir_3>",
    "<RunTimeDir_4>",
    "<RunTimeDir_5>",
    "<RunTimeDir_6>",
    "<RunTimeDir_7>",
    "<RunTimeDir_8>",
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
};

// A macro (eight characters or more) becomes at most this many: its value, a
// backslash, and the values of macros the value holds.
constexpr size_t kLongestValue = 48;
constexpr std::string_view kCurrentFolder = "C:\\Work\\Dir";

class FuzzMacroValues final : public MacroValues {
  public:
    explicit FuzzMacroValues(bool odd) : odd_(odd) {}
    ClockReading clock{{2009, 3, 5, 13, 4, 59}, 500};

    std::string Value(MacroValue which, int index) override {
        switch (which) {
        case MacroValue::None:
            return "";
        case MacroValue::InstallFolder:
            return odd_ ? "" : "C:\\App";
        case MacroValue::CommonFolder:
            return odd_ ? "C:\\Common\\" : "C:\\Common";
        case MacroValue::AuxFolder:
            return odd_ ? "|" : "C:\\Aux";
        case MacroValue::ExeDir:
            return odd_ ? "\\\\srv\\kit\\" : "D:\\Kit";
        case MacroValue::OriginDir:
            return odd_ ? "E" : "E:\\Media";
        case MacroValue::WindowsDir:
            return "C:\\WINDOWS";
        case MacroValue::SystemDir:
            return "C:\\WINDOWS\\system32";
        case MacroValue::System16Dir:
            return odd_ ? "C:\\WINDOWS\\..\\system" : "C:\\S16";
        case MacroValue::FontDir:
            return odd_ ? "<WinDir>\\Fonts" : "C:\\WINDOWS\\Fonts";
        case MacroValue::ProgramFilesDir:
            return "C:\\Program Files";
        case MacroValue::CommonFilesDir:
            return odd_ ? "," : "C:\\Program Files\\Common";
        case MacroValue::StartMenuDir:
            return "C:\\Menu";
        case MacroValue::TempDir:
            return odd_ ? "C:\\Temp\\" : "C:\\Temp";
        case MacroValue::UserDir:
            return "U:\\User";
        case MacroValue::UserAppDataDir:
            return "U:\\User\\AppData";
        case MacroValue::UserLocalAppDataDir:
            return "U:\\User\\Local";
        case MacroValue::MyDocumentsDir:
            return odd_ ? "U:\\..\\Docs" : "U:\\Docs";
        case MacroValue::UserStartMenuDir:
            return "U:\\Menu";
        case MacroValue::UserStartProgramMenuDir:
            return "U:\\Menu\\Programs";
        case MacroValue::UserDesktopDir:
            return "U:\\Desktop";
        case MacroValue::DocumentsAndSettingsDir:
            return "U:\\";
        case MacroValue::AllUsersDir:
            return "A:\\All";
        case MacroValue::AllUsersAppDataDir:
            return "A:\\All\\AppData";
        case MacroValue::AllUsersDocumentsDir:
            return "A:\\All\\Docs";
        case MacroValue::AllUsersStartMenuDir:
            return "A:\\All\\Menu";
        case MacroValue::AllUsersStartProgramMenuDir:
            return "A:\\All\\Menu\\Programs";
        case MacroValue::AllUsersDesktopDir:
            return odd_ ? "<AllUsersDir>" : "A:\\Desk";
        case MacroValue::RunTimeFolder:
            return odd_ && index == 3 ? "R:\\<RunTimeDir_4>" : "";
        case MacroValue::LoggedUserName:
            return odd_ ? "<InstallDir>" : "ann";
        case MacroValue::RegisteredOwner:
            return odd_ ? "<Date=6>" : "Ann";
        case MacroValue::RegisteredOrganization:
            return "Acme";
        case MacroValue::ComputerName:
            return "BOX";
        case MacroValue::CurrentDomainName:
            return odd_ ? "..\\" : "CORP";
        case MacroValue::LastExecutableExitCode:
            return odd_ ? "-2147483648" : "0";
        case MacroValue::DateSeparator:
            return odd_ ? "\\..\\" : ".";
        case MacroValue::TimeSeparator:
            return odd_ ? "<>" : ":";
        case MacroValue::LongMonthName:
            FUZZ_CHECK(index >= 1 && index <= 12);
            return odd_ ? "<TempDir>" : "September";
        case MacroValue::CurrentFolder:
            return std::string(kCurrentFolder);
        }
        return "";
    }
    ClockReading LocalClock() override { return clock; }

  private:
    bool odd_;
};

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// `text` with every known macro written in upper case.
std::string UpperMacros(std::string text) {
    std::string upper(text);
    for (char& c : upper)
        c = UpperAscii(c);
    for (std::string_view macro : kKnownMacros) {
        std::string wanted(macro);
        for (char& c : wanted)
            c = UpperAscii(c);
        for (size_t at = upper.find(wanted); at != std::string::npos;
             at = upper.find(wanted, at + 1))
            text.replace(at, wanted.size(), wanted);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int machine = input.ConsumeIntegralInRange(0, 2);
    FuzzMacroValues values(machine == 1);
    if (machine == 2) {
        LocalDateTime& t = values.clock.local;
        t.year = input.ConsumeIntegral<int>();
        t.month = input.ConsumeIntegral<int>();
        t.day = input.ConsumeIntegral<int>();
        t.hour = input.ConsumeIntegral<int>();
        t.minute = input.ConsumeIntegral<int>();
        t.second = input.ConsumeIntegral<int>();
        values.clock.milliseconds = input.ConsumeIntegral<int>();
    }
    const bool dbcs = input.ConsumeBool();
    if (dbcs) {
        LeadByteTable table{};
        for (int b = 0x81; b <= 0x9F; ++b)
            table[static_cast<size_t>(b)] = true;
        SetLeadBytes(table);
    }
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string expanded = ExpandMacros(text, values);
    if (text.find('<') == std::string::npos)
        FUZZ_CHECK(expanded == ResolveDots(text, kCurrentFolder));
    // A path or field gains the current folder at most; the one date macro, even of a
    // clock outside the calendar, stays within the slack of eight.
    FUZZ_CHECK(expanded.size() <= (text.size() + 8) * (kLongestValue + kCurrentFolder.size()));

    // The date macro may take the "<" of a macro after it into its code; elsewhere
    // every known macro is replaced in full, so its letters' case cannot show.
    std::string upperText(text);
    for (char& c : upperText)
        c = UpperAscii(c);
    if (upperText.find("<DATE=") == std::string::npos)
        FUZZ_CHECK(ExpandMacros(UpperMacros(text), values) == expanded);
    ClearLeadBytes();
    return 0;
}
