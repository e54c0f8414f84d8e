/*
 * Checks how an installer's engine judges text: product ids, file names, folder paths, uninstall
 * registry keys, the list of installed items and package settings. The name, path and key checks
 * run literals through predicates. The list tests go through InstalledListText and
 * ParseInstalledList, first as a round trip, then with entries that must vanish. The fault tests
 * start from GoodSettings, change it and compare the answer of SettingsFault, where empty text
 * means no fault. The lead-byte table is state that outlives a call and changes how names and
 * paths are read, so the test that sets it clears it again.
 */
#include <gtest/gtest.h>

#include "EngineSettings.h"
#include "InstallRules.h"
#include "InstalledList.h"
#include "support/CodePage.h"

namespace {

TEST(InstallRules, ProductIds) {
    for (const char* id : {"Product", "My.App_2-x", "{6F1C2A34-0000-4C2B-9D1E-0123456789AB}"})
        EXPECT_TRUE(IsProductId(id)) << id;
    // An id is narrower than a file name: the space and the byte 0xE9 fail here, yet both pass in
    // the file name test below.
    for (const char* id : {"", "two words", "a\\b", "a/b", "x:y", "Caf\xE9"})
        EXPECT_FALSE(IsProductId(id)) << id;
    // The longest id is 100 characters; these two lines pin both sides of that limit.
    EXPECT_TRUE(IsProductId(std::string(100, 'a')));
    EXPECT_FALSE(IsProductId(std::string(101, 'a')));
}

TEST(InstallRules, PlainFileNames) {
    for (const char* name : {"App.exe", "My Product", "a.b.c", "Caf\xE9 2"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    // Besides separators and wildcards this covers names Windows treats specially: it strips a
    // trailing dot or space, and device names stay reserved even with an extension, as in nul.txt.
    for (const char* name : {"", ".", "..", "a\\b", "a/b", "c:x", "a*", "a?", "a\"b", "a<b", "a>b",
                             "a|b", "tab\there", "ends.", "ends ", "CON", "nul.txt", "COM1"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    EXPECT_FALSE(IsPlainFileName(std::string(201, 'a')));
}

TEST(InstallRules, DoubleByteNamesKeepTheirSecondBytes) {
    // Shift-JIS: 0x95 0x5C is one character whose second byte is a backslash.
    LeadByteTable table{};
    // The table is indexed by byte value. This range is only part of the Shift-JIS lead bytes, but
    // it includes the 0x95 used below.
    for (int byte = 0x81; byte <= 0x9F; ++byte)
        table[static_cast<size_t>(byte)] = true;
    SetLeadBytes(table);
    EXPECT_TRUE(IsPlainFileName("\x95\x5C"));
    EXPECT_TRUE(IsFullFolderPath("C:\\\x95\x5C\\App"));
    ClearLeadBytes();
    EXPECT_FALSE(IsPlainFileName("\x95\x5C"));
}

TEST(InstallRules, FullFolderPaths) {
    // A drive needs its backslash, one trailing backslash is allowed, and a network path needs
    // both server and share.
    for (const char* path : {"C:\\", "c:\\Program Files\\App", "C:\\App\\", "\\\\server\\share",
                             "\\\\server\\share\\App"})
        EXPECT_TRUE(IsFullFolderPath(path)) << path;
    // C:App and \App are refused because Windows resolves them against the current folder or
    // drive, so their target is not fixed.
    for (const char* path :
         {"", "App", "C:", "C:App", "\\App", "C:\\\\App", "C:\\App\\..\\x", "C:\\.\\x", "C:\\a:b",
          "\\\\server", "\\\\server\\", "1:\\x", "C:\\App\\\\"})
        EXPECT_FALSE(IsFullFolderPath(path)) << path;
}

TEST(InstallRules, UninstallKeys) {
    EXPECT_TRUE(IsUninstallKey("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\A"));
    EXPECT_TRUE(IsUninstallKey("hklm\\software\\microsoft\\windows\\currentversion\\uninstall\\A"));
    // Exactly one name must follow Uninstall: the bare key, an empty name and a deeper key all
    // fail, as does a root other than HKCU or HKLM.
    for (const char* key :
         {"HKCU\\Software", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
          "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\",
          "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\A\\B",
          "HKCR\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\A"})
        EXPECT_FALSE(IsUninstallKey(key)) << key;
}

TEST(InstalledList, WrittenListReadsBack) {
    InstalledList list;
    // The equals sign inside the value requires the reader to split a line at the first one only
    // and to keep the spaces around the second.
    list.product = "My App = 2";
    list.key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyApp";
    list.agent = "Update.exe";
    list.folders = {"C:\\Program Files\\My App", "C:\\Program Files\\My App\\Docs"};
    list.files = {"App.exe", "Docs\\guide.txt", "uninstall.exe"};
    list.links = {"C:\\ProgramData\\Start Menu\\My App.lnk"};
    const InstalledList read = ParseInstalledList(InstalledListText(list));
    EXPECT_EQ(read.product, list.product);
    EXPECT_EQ(read.key, list.key);
    EXPECT_EQ(read.agent, list.agent);
    EXPECT_EQ(read.folders, list.folders);
    EXPECT_EQ(read.files, list.files);
    EXPECT_EQ(read.links, list.links);
    EXPECT_EQ(InstalledListText(list).substr(0, 1), ";");
}

TEST(InstalledList, EntriesThatLeaveTheirPlaceAreDropped) {
    // A changed list must not make the uninstaller delete anything else.
    const InstalledList read = ParseInstalledList("key=HKCU\\Software\\Microsoft\n"
                                                  "agent=..\\x.exe\n"
                                                  "file=..\\..\\Windows\\win.ini\n"
                                                  "file=C:\\Windows\\win.ini\n"
                                                  "file=\\\\server\\share\\x\n"
                                                  "file=Docs\\..\\..\\x\n"
                                                  "file=kept.txt\n"
                                                  "link=C:\\Windows\\win.ini\n"
                                                  "link=relative.lnk\n"
                                                  "link=C:\\Menu\\kept.lnk\n"
                                                  "folder=relative\n"
                                                  "folder=C:\\kept\n"
                                                  "unknown=C:\\x\n"
                                                  "no equals sign\n"
                                                  "; file=comment.txt\n");
    // A rejected single value leaves its field empty, and parsing goes on with the lines after it.
    EXPECT_EQ(read.key, "");
    EXPECT_EQ(read.agent, "");
    // Files must be relative and stay below the folder: Docs\..\..\x starts inside but climbs one
    // level above it. Comparing the whole vector also shows that the commented-out file line adds
    // nothing.
    EXPECT_EQ(read.files, std::vector<std::string>{"kept.txt"});
    // A link needs both a full path and the .lnk ending; the two dropped entries each lack one of
    // these.
    EXPECT_EQ(read.links, std::vector<std::string>{"C:\\Menu\\kept.lnk"});
    EXPECT_EQ(read.folders, std::vector<std::string>{"C:\\kept"});
}

TEST(EngineSettings, ValuesOfTheirOwnForm) {
    EXPECT_EQ(ParseProgramSetting(" App.exe ").file, "App.exe");
    // Only the first bar separates file from arguments, so the later one stays in the arguments,
    // as do the quotes.
    const ProgramSetting withArguments = ParseProgramSetting("Tools\\A.exe | /x \"y z\" | w");
    EXPECT_EQ(withArguments.file, "Tools\\A.exe");
    EXPECT_EQ(withArguments.arguments, "/x \"y z\" | w");
    InstallScope scope = InstallScope::User;
    EXPECT_TRUE(ParseScope(" Machine", scope));
    EXPECT_EQ(scope, InstallScope::Machine);
    EXPECT_TRUE(ParseScope("USER", scope));
    EXPECT_EQ(scope, InstallScope::User);
    EXPECT_FALSE(ParseScope("everyone", scope));
    // Starts as true so that the first parsed "no" has to change it.
    bool flag = true;
    for (const char* no : {"no", "NO", "0", "false"}) {
        EXPECT_TRUE(ParseYesNo(no, flag));
        EXPECT_FALSE(flag) << no;
    }
    EXPECT_FALSE(ParseYesNo("maybe", flag));
    EXPECT_EQ(DefaultFolderText(InstallScope::User, "My App"),
              "<UserLocalAppDataDir>\\Programs\\My App");
    EXPECT_EQ(DefaultFolderText(InstallScope::Machine, "My App"), "<ProgramFilesDir>\\My App");
}

// The optional parts, such as icon, run, desktop and agent, stay empty, which SettingsFault
// accepts.
EngineSettings GoodSettings() {
    EngineSettings settings;
    settings.name = "My App";
    settings.version = "1.0";
    settings.id = "MyApp";
    settings.folder = "C:\\Program Files\\My App";
    settings.startMenu = {{"My App", {"App.exe", ""}}};
    return settings;
}

TEST(EngineSettings, FaultsNameTheirKey) {
    const std::vector<std::string> files = {"App.exe", "Docs\\guide.txt", "Upd.exe"};
    EXPECT_EQ(SettingsFault(GoodSettings(), files), "");
    // (what is changed, the start of the fault)
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture; each works only on
        // the settings passed to it.
        void (*change)(EngineSettings&);
        const char* fault;
    } cases[] = {
        {[](EngineSettings& s) { s.name.clear(); }, "[Product] Name"},
        {[](EngineSettings& s) { s.version.clear(); }, "[Product] Version"},
        {[](EngineSettings& s) { s.id = "a b"; }, "[Product] Id"},
        {[](EngineSettings& s) { s.folder = "Programs\\My App"; }, "[Product] Folder"},
        {[](EngineSettings& s) { s.startMenuFolder = "a\\b"; }, "[Product] StartMenuFolder"},
        {[](EngineSettings& s) { s.icon = "Missing.ico"; }, "[Product] Icon"},
        {[](EngineSettings& s) { s.run.file = "Missing.exe"; }, "[Product] Run"},
        {[](EngineSettings& s) { s.startMenu[0].name = "a:b"; }, "[StartMenu] a:b"},
        {[](EngineSettings& s) { s.startMenu[0].program.file = "Missing.exe"; },
         "[StartMenu] My App"},
        {[](EngineSettings& s) { s.startMenu[0].program.file.clear(); }, "[StartMenu] My App"},
        {[](EngineSettings& s) { s.startMenu.push_back(s.startMenu[0]); }, "[StartMenu] My App"},
        {[](EngineSettings& s) {
             // The package lists Docs\guide.txt, so the bare file name does not match: programs
             // are looked up by their whole relative path.
             s.desktop = {{"Guide", {"guide.txt", ""}}};
         },
         "[Desktop] Guide"},
        {[](EngineSettings& s) { s.agentFile = "Missing.exe"; }, "[Agent] File"},
        {[](EngineSettings& s) {
             // The agent file is a valid one here, so the fault comes from the settings path.
             s.agentFile = "Upd.exe";
             s.agentSettings = "..\\x.original";
         },
         "[Agent] Settings"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from hiding the fault of the next.
        EngineSettings settings = GoodSettings();
        c.change(settings);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the message is free to change.
        EXPECT_EQ(SettingsFault(settings, files).rfind(c.fault, 0), 0u)
            << c.fault << ": " << SettingsFault(settings, files);
    }
    // Names below the folder in any letter case; the uninstaller is always there.
    EngineSettings settings = GoodSettings();
    settings.desktop = {{"Guide", {"DOCS\\Guide.TXT", ""}}, {"Remove", {"uninstall.exe", ""}}};
    settings.agentFile = "upd.EXE";
    EXPECT_EQ(SettingsFault(settings, files), "");
    // A package may not bring the files the setup writes itself.
    for (const char* own : {"uninstall.exe", "Uninstall.lst"})
        EXPECT_NE(SettingsFault(GoodSettings(), {"App.exe", own}), "") << own;
}

} // namespace
