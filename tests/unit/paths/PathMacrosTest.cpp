#include <gtest/gtest.h>

#include <string>

#include "TestMacroValues.h"
#include "paths/FolderRules.h"
#include "paths/PathMacros.h"

namespace {

struct Case {
    std::string text;
    std::string expected;
};

TEST(PathMacros, ExpandOnTheFixedMachine) {
    const Case cases[] = {
        // Names match in any case.
        {"<InstallDir>setup.exe", "C:\\App\\setup.exe"},
        {"<installdir>setup.exe", "C:\\App\\setup.exe"},
        {"<INSTALLDIR>setup.exe", "C:\\App\\setup.exe"},
        {"<iNsTaLlDiR>", "C:\\App"},
        // The separator rule: a backslash only where more path follows.
        {"<InstallDir>", "C:\\App"},
        {"<InstallDir> /S", "C:\\App /S"},
        {"|<InstallDir>|<WinDir>|", "|C:\\App|C:\\WINDOWS|"},
        {";<TempDir>;x;", ";C:\\Temp;x;"},
        // The first occurrence decides for all of them.
        {"<InstallDir> <InstallDir>x", "C:\\App C:\\Appx"},
        {"<InstallDir>x <InstallDir>", "C:\\App\\x C:\\App\\"},
        // Doubled backslashes from a written one are collapsed.
        {"<InstallDir>\\setup.exe", "C:\\App\\setup.exe"},
        {"\"<InstallDir>\\bin\\\\tool.exe\" /q", "\"C:\\App\\bin\\tool.exe\" /q"},
        // A network path's leading pair stays.
        {"\\\\srv\\<ProgramFilesDir>", "\\\\srv\\C:\\Program Files"},
        // ... but a text that no folder macro changed is not collapsed.
        {"<LoggedUserName>\\\\x", "ann\\\\x"},
        {"a\\\\b<Nothing>", "a\\\\b<Nothing>"},
        // Older folder names change the text, so the newer install macros go.
        {"<Windows Directory>\\<InstallDir>x.exe", "C:\\WINDOWS\\x.exe"},
        {"<Application Folder>a;<InstallCommonDir>b;<InstallAuxDir>c", "C:\\App\\a;b;c"},
        {"<UnInstallExePath><InstallDir>x", "x"},
        {"<RunTimeDir_1><InstallDir>x", "\\x"},
        {"<Common Folder>a <Auxiliary Folder>b <System Directory>c <System16 Directory>d",
         "C:\\Common\\a C:\\Aux\\b C:\\WINDOWS\\system32\\c C:\\WINDOWS\\system\\d"},
        // Drives and disks take no separator.
        {"<InstallDrive>x", "C:\\x"},
        {"<InstallDisk>x", "C:x"},
        {"<WinDrive>|<WinDisk>|<WinSysDrive>|<WinSysDisk>", "C:\\|C:|C:\\|C:"},
        {"<OriginDrive> <OriginDisk>", "E:\\ E:"},
        // Date codes, with the system's separators and month names.
        {"<Date=#>", "05.M\xE4rz.2009"},
        {"<Date=0>", "3351"},
        {"<Date=1>", "05-03-09"},
        {"<Date=2>", "03-05-09"},
        {"<Date=3>", "09-03-05"},
        {"<Date=4>", "05-03-2009"},
        {"<Date=5>", "03-05-2009"},
        {"<Date=6>", "2009-03-05"},
        {"<Date=7>", "2009-03-05 13_04_59"},
        {"log<date=6>.txt", "log2009-03-05.txt"},
        {"<Date=9>", "<Date=9>"},
        {"<Date=>", "<Date=>"},
        {"<Date=6", "<Date=6"},
        {"><Date=6", "><Date=6"},
        // Only the first date macro counts, known code or not.
        {"<Date=6>_<Date=1>", "2009-03-05_<Date=1>"},
        {"<Date=9>_<Date=6>", "<Date=9>_<Date=6>"},
        // The character after the code goes whatever it is.
        {"<Date=6x>", "2009-03-05>"},
        {"<Date=6>><Date=1>", "2009-03-05><Date=1>"},
        // Names, and values this system has none for.
        {"<LoggedUserName>/<UserName>/<CompanyName>/<ComputerName>/<CurrentDomainName>",
         "ann/Ann Owner/Acme/BOX/CORP"},
        {"<LastExecutableExitCode>", "0"},
        {"a<EnteredUserName>b", "ab"},
        {"<EnteredCompanyName><EnteredStartProgramMenu><VendorCompanyName><ProjectName>"
         "<ProgramDescriptiveName><ProgramVersion><SelectedLanguage>|",
         "|"},
        // Empty run-time folders still get the separator.
        {"<RunTimeDir_1>x.dll", "\\x.dll"},
        {"<runtimedir_8>", ""},
        {"<RunTimeDir_9>x", "<RunTimeDir_9>x"},
        {"<RunTimeDir_0>x", "<RunTimeDir_0>x"},
        // Unknown and unfinished tokens stay.
        {"<Nothing>", "<Nothing>"},
        {"<Nothing>\\<InstallDir", "<Nothing>\\<InstallDir"},
        {"<>", "<>"},
        // Tokens made by an earlier step are expanded by a later one.
        {"<Win<EnteredUserName>Dir>", "C:\\WINDOWS"},
        {"<Install<AbsoluteDir>Dir>x", "C:\\App\\x"},
        // Dot steps are resolved last, also in texts without macros.
        {"<InstallDir>..\\Other\\x.exe", "C:\\Other\\x.exe"},
        {"C:\\x\\..\\y", "C:\\y"},
        {",C:\\a\\..\\b,C:\\c,", "|C:\\b|C:\\c|"},
        {"..\\x", "C:\\Work\\x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TestMacroValues values;
        EXPECT_EQ(ExpandMacros(c.text, values), c.expected) << c.text;
    }
}

TEST(PathMacros, EveryFolderMacroAndItsValue) {
    const Case cases[] = {
        {"<Application Folder>", "C:\\App"},
        {"<Common Folder>", "C:\\Common"},
        {"<Auxiliary Folder>", "C:\\Aux"},
        {"<Windows Directory>", "C:\\WINDOWS"},
        {"<System Directory>", "C:\\WINDOWS\\system32"},
        {"<System16 Directory>", "C:\\WINDOWS\\system"},
        {"<InstallDir>", "C:\\App"},
        {"<InstallCommonDir>", "C:\\Common"},
        {"<InstallAuxDir>", "C:\\Aux"},
        {"<WinDir>", "C:\\WINDOWS"},
        {"<WinSysDir>", "C:\\WINDOWS\\system32"},
        {"<WinSys32Dir>", "C:\\WINDOWS\\system32"},
        {"<WinSys16Dir>", "C:\\WINDOWS\\system"},
        {"<StartMenuDir>", "C:\\Menu"},
        {"<ProgramFilesDir>", "C:\\Program Files"},
        {"<CommonFilesDir>", "C:\\Program Files\\Common Files"},
        {"<FontDir>", "C:\\WINDOWS\\Fonts"},
        {"<SrcDir>", "D:\\Kit"},
        {"<OriginDir>", "E:\\Media"},
        {"<TempDir>", "C:\\Temp"},
        {"<ServiceDir>", "D:\\Kit"},
        {"<UserDir>", "U:\\UserDir"},
        {"<UserAppDataDir>", "U:\\UserAppDataDir"},
        {"<UserLocalAppDataDir>", "U:\\UserLocalAppDataDir"},
        {"<MyDocumentsDir>", "U:\\MyDocumentsDir"},
        {"<UserStartMenuDir>", "U:\\UserStartMenuDir"},
        {"<UserStartProgramMenuDir>", "U:\\UserStartProgramMenuDir"},
        {"<UserDesktopDir>", "U:\\UserDesktopDir"},
        {"<DocumentsAndSettingsDir>", "U:\\DocumentsAndSettingsDir"},
        {"<AllUsersDir>", "U:\\AllUsersDir"},
        {"<AllUsersAppDataDir>", "U:\\AllUsersAppDataDir"},
        {"<AllUsersDocumentsDir>", "U:\\AllUsersDocumentsDir"},
        {"<AllUsersStartMenuDir>", "U:\\AllUsersStartMenuDir"},
        {"<AllUsersStartProgramMenuDir>", "U:\\AllUsersStartProgramMenuDir"},
        {"<AllUsersDesktopDir>", "U:\\AllUsersDesktopDir"},
    };
    for (const Case& c : cases) {
        TestMacroValues values;
        EXPECT_EQ(ExpandMacros(c.text, values), c.expected) << c.text;
        EXPECT_EQ(ExpandMacros(c.text + "a.txt", values), c.expected + "\\a.txt") << c.text;
    }
}

// Machines that differ from the fixed one in one respect.
TEST(PathMacros, ExpandOnOtherMachines) {
    struct MachineCase {
        void (*change)(TestMacroValues&);
        std::string text;
        std::string expected;
    } cases[] = {
        {[](TestMacroValues& v) { v.install = "D:\\Tools"; }, "<InstallDrive>|<InstallDisk>",
         "D:\\|D:"},
        // A folder shorter than a drive gives what it has.
        {[](TestMacroValues& v) { v.install = ""; }, "<InstallDrive>x<InstallDisk>y", "xy"},
        {[](TestMacroValues& v) { v.install = "D"; }, "<InstallDrive>x", "Dx"},
        // An empty folder before more path still gets the backslash.
        {[](TestMacroValues& v) { v.install = ""; }, "<InstallDir>x.exe", "\\x.exe"},
        // A value with its own backslash: the doubled one is collapsed.
        {[](TestMacroValues& v) { v.install = "C:\\App\\"; }, "<InstallDir>x", "C:\\App\\x"},
        {[](TestMacroValues& v) { v.install = "C:\\App\\"; }, "<InstallDir>", "C:\\App\\"},
        {[](TestMacroValues& v) { v.runTimeFolders[2] = "R:\\Three"; }, "<RunTimeDir_3>x.dll",
         "R:\\Three\\x.dll"},
        {[](TestMacroValues& v) { v.exitCode = 1603; }, "<LastExecutableExitCode>", "1603"},
        {[](TestMacroValues& v) { v.exitCode = -1073741819; }, "rc=<LastExecutableExitCode>",
         "rc=-1073741819"},
        // Years before 1000 and at a century: four and two digits.
        {[](TestMacroValues& v) {
             v.clock = {{987, 11, 20, 0, 0, 0}, 0};
         },
         "<Date=4> <Date=1>", "20-11-0987 <Date=1>"},
        {[](TestMacroValues& v) {
             v.clock = {{2000, 1, 2, 9, 5, 7}, 0};
         },
         "<Date=3>", "00-01-02"},
        {[](TestMacroValues& v) {
             v.clock = {{2000, 1, 2, 9, 5, 7}, 0};
         },
         "<Date=7>", "2000-01-02 09_05_07"},
        {[](TestMacroValues& v) {
             v.clock = {{1999, 12, 31, 12, 0, 0}, 0};
         },
         "<Date=0>", "0"},
        {[](TestMacroValues& v) {
             v.clock = {{1999, 12, 30, 12, 0, 0}, 0};
         },
         "<Date=0>", "1"},
        // Separators of more than one character, and none.
        {[](TestMacroValues& v) { v.dateSeparator = ". "; }, "<Date=#>", "05. M\xE4rz. 2009"},
        {[](TestMacroValues& v) { v.timeSeparator = ""; }, "<Date=7>", "2009-03-05 130459"},
        {[](TestMacroValues& v) { v.clock.local.month = 12; }, "<Date=#>", "05.Dezember.2009"},
        {[](TestMacroValues& v) { v.currentFolder = "\\\\srv\\share\\d"; }, "..\\..\\x",
         "\\\\srv\\share\\x"},
    };
    for (const MachineCase& c : cases) {
        TestMacroValues values;
        c.change(values);
        EXPECT_EQ(ExpandMacros(c.text, values), c.expected) << c.text;
    }
}

TEST(PathMacros, ReplaceMacroSeparatorRule) {
    const Case cases[] = {
        {"<InstallDir>app.exe", "C:\\App\\app.exe"},
        {"<InstallDir>", "C:\\App"},
        {"<InstallDir> -x", "C:\\App -x"},
        {"x<InstallDir>", "xC:\\App"},
        // A framed list: the next character is the text's first and last.
        {"|<InstallDir>|", "|C:\\App|"},
        {",a,<InstallDir>,", ",a,C:\\App,"},
        {"\\<InstallDir>\\", "\\C:\\App\\"},
        // ... but not when it is only one of them,
        {",<InstallDir>,x", ",C:\\App\\,x"},
        {"x,<InstallDir>,", "x,C:\\App\\,"},
        // ... nor a letter or "<".
        {"a<InstallDir>a", "aC:\\App\\a"},
        {"Z<installdir>Z", "ZC:\\App\\Z"},
        {"<<InstallDir><", "<C:\\App\\<"},
        // The blank is the only space that counts.
        {"<InstallDir>\tx", "C:\\App\\\tx"},
        {"no macro", "no macro"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceMacro(c.text, "<InstallDir>", "C:\\App"), c.expected) << c.text;
    EXPECT_EQ(ReplaceMacro("<InstallDir>", "", "x"), "<InstallDir>");
}

// A value is asked for only when its macro occurs: asking may do work on the system
// (a shell folder may be created, the registry read).
TEST(PathMacros, AsksOnlyForValuesInUse) {
    TestMacroValues values;
    EXPECT_EQ(ExpandMacros("<InstallDir>x <Date=9> <nothing>", values),
              "C:\\App\\x <Date=9> <nothing>");
    EXPECT_EQ(values.asked, (std::map<std::string, int>{{"InstallFolder", 1}}));

    values.asked.clear();
    EXPECT_EQ(ExpandMacros("<RunTimeDir_2>", values), "");
    EXPECT_EQ(values.asked, (std::map<std::string, int>{{"RunTimeFolder", 1}}));

    values.asked.clear();
    EXPECT_EQ(ExpandMacros("<Date=#>\\..\\x", values), "C:\\Work\\Dir\\x");
    EXPECT_EQ(
        values.asked,
        (std::map<std::string, int>{
            {"CurrentFolder", 1}, {"DateSeparator", 1}, {"LocalClock", 1}, {"LongMonthName", 1}}));
}

TEST(FolderRules, OriginFolderAndSystem16Candidate) {
    EXPECT_EQ(OriginFolderOf("D:\\Setups\\setup.exe", "C:\\Kit"), "D:\\Setups");
    EXPECT_EQ(OriginFolderOf("\\\\srv\\share\\setup.exe", "C:\\Kit"), "\\\\srv\\share");
    EXPECT_EQ(OriginFolderOf("C:\\setup.exe", "D:\\Kit"), "C:");
    EXPECT_EQ(OriginFolderOf("C:setup.exe", "D:\\Kit"), "C:");
    EXPECT_EQ(OriginFolderOf("setup.exe", "D:\\Kit\\"), "D:\\Kit");
    EXPECT_EQ(OriginFolderOf("", "D:\\Kit"), "D:\\Kit");

    EXPECT_EQ(System16Candidate("C:\\WINDOWS\\system32"), "C:\\WINDOWS\\system");
    EXPECT_EQ(System16Candidate("C:\\W32\\system"), "C:\\W\\system");
    EXPECT_EQ(System16Candidate("C:\\32\\x32y"), "C:\\32\\xy");
    EXPECT_EQ(System16Candidate("C:\\WINDOWS\\SYSTEM"), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(System16Candidate(""), "");
}

} // namespace
