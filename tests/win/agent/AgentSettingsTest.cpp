// The agent's settings on real INI files beside the test program, read and written
// through the system's private-profile functions, and the requests that read and
// write them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../../unit/package/PackageBytes.h"
#include "AgentSettingsFile.h"
#include "PublicationFile.h"
#include "agent/UpdatePins.h"
#include "agent/win/AgentRequests.h"
#include "agent/win/AgentSettings.h"
#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "kernel/KernelRun.h"
#include "package/ByteSource.h"
#include "support/win/FileIO.h"
#include "support/win/SystemInfo.h"

namespace {

// Each test has files of its own (tests of this program may run side by side): the
// descriptor names "<test>.v2.info", so the settings file is "<test>.original".
class AgentFiles : public testing::Test {
  protected:
    // The kernel's run gives the agent its descriptor.
    KernelRun run_;
    void SetUp() override {
        name_ = testing::UnitTest::GetInstance()->current_test_info()->name();
        MemorySource source(testbytes::Package(
            testbytes::FakeStub(),
            testbytes::Block("\x02\x01") +
                testbytes::Block("|http://localhost|sub\\" + name_ + ".v2.info|Update.exe|t|0|"),
            testbytes::BlankTrailer(), false));
        run_.descriptor = TGFileInfo(source);
        Remove();
    }
    void TearDown() override { Remove(); }
    void Remove() {
        DeleteFileA(InfoFilePath().c_str());
        DeleteFileA(SettingsFilePath().c_str());
    }
    static void Write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(WriteFileText(path, text));
    }
    std::string name_;
};

TEST_F(AgentFiles, NamesFromTheInfoFileField) {
    // The descriptor's field has "sub\" in front of the name. The folder is dropped, and the file
    // is looked for beside the program.
    EXPECT_EQ(InfoFilePath(), ExeDir(true) + name_ + ".v2.info");
    // The name is cut at its first dot, so both ".v2" and ".info" give way to ".original".
    EXPECT_EQ(SettingsFilePath(), ExeDir(true) + name_ + ".original");
}

TEST_F(AgentFiles, MissingFilesGiveTheDefaults) {
    // Numbers such as the interval and the version fall back to 0, while captions, font and window
    // sizes have defaults of their own and ReadAgentText returns the one its caller passes.
    EXPECT_EQ(ProbeSecondsInterval(), 0);
    EXPECT_EQ(VersionOriginal(), 0);
    EXPECT_EQ(ReadAgentText("s3", "File Download Aborted!"), "File Download Aborted!");
    const AgentBoxStyle style = ReadAgentBoxStyle();
    EXPECT_EQ(style.buttons, "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
    EXPECT_EQ(style.errorCaption, "Error");
    EXPECT_EQ(style.confirmCaption, "Confirm");
    EXPECT_EQ(style.attentionCaption, "Attention");
    EXPECT_EQ(style.charset, 0);
    const AgentFont font = ReadAgentFont();
    EXPECT_EQ(font.name, "Tahoma");
    EXPECT_EQ(font.size, 8);
    EXPECT_EQ(font.charset, 0);
    EXPECT_EQ(AutoInformWidth(), 360);
    EXPECT_EQ(AutoInformHeight(), 360);
    EXPECT_FALSE(IsAutoInform());
    EXPECT_FALSE(AgentOption(kConfirmBeforeDownload));
}

TEST_F(AgentFiles, ValuesAsTheFilesWriteThem) {
    Write(SettingsFilePath(), "[OriginalSetup]\r\nProbeSecondsInterval=abc\r\n"
                              "ReAskSecondsInterval=-5\r\nVersionOriginal=4294967300\r\n"
                              "Stamp=-2\r\nProgramName=My App\r\n"
                              "[Directories]\r\nTargetDir=C:\\App\r\n"
                              "[MsgBox]\r\nCharSet=177\r\nFontSize=x\r\nError=Fehler\r\n"
                              "[AutoUpdate]\r\ns21=Nothing new\r\n"
                              "[UnInstall]\r\nStartUpLink=C:\\s.lnk\r\n");
    Write(InfoFilePath(), "[NewSetup]\r\nVersionNew=7\r\nValidVersions=3,4\r\n"
                          "RequestConfirmationBeforeDownload=yes\r\n"
                          "RequestConfirmationBeforeInstall=1\r\nBackgroundUpdate= 1\r\n"
                          "RemoveStartUpShortcut=1\r\n"
                          "[General]\r\nAutoInform=1\r\n[AutoInform]\r\nAutoInformW=500\r\n");
    EXPECT_EQ(ProbeSecondsInterval(), 0); // not a number
    EXPECT_EQ(ReAskSecondsInterval(), -5);
    EXPECT_EQ(VersionOriginal(), 4); // its low 32 bits
    EXPECT_EQ(OriginalStamp(), -2);
    EXPECT_EQ(OriginalProgramName(), "My App");
    EXPECT_EQ(TargetDir(), "C:\\App");
    EXPECT_EQ(SharedDir(), "");
    const AgentBoxStyle style = ReadAgentBoxStyle();
    EXPECT_EQ(style.charset, 177);
    EXPECT_EQ(ReadAgentFont().size, 8); // "x" is not a number
    EXPECT_EQ(ReadAgentFont().charset, 177);
    EXPECT_EQ(style.errorCaption, "Fehler");
    EXPECT_EQ(ReadAgentText("s21", ""), "Nothing new");
    EXPECT_EQ(VersionNew(), 7);
    EXPECT_EQ(ValidVersions(), "3,4");
    EXPECT_TRUE(IsAutoInform());
    EXPECT_EQ(AutoInformWidth(), 500);
    EXPECT_FALSE(AgentOption(kConfirmBeforeDownload)); // "yes"
    EXPECT_TRUE(AgentOption(kConfirmBeforeInstall));
    const ShortcutRemoval shortcuts = ReadShortcutSettings();
    EXPECT_EQ(shortcuts.startUpLink, "C:\\s.lnk");
    EXPECT_TRUE(shortcuts.removeStartUp);
    EXPECT_FALSE(shortcuts.removeCheckForUpdate);
}

// What stubpack's agent-settings and publish write is what the agent reads, also after
// the agent has rewritten the file with a time of its own.
TEST_F(AgentFiles, FilesOfStubpackReadAsTheyWereWritten) {
    AgentSettings settings;
    settings.programName = "My App";
    settings.version = 3;
    settings.checkInterval = -1;
    settings.targetDir = "C:\\Program Files\\My App";
    settings.startUpLink = "C:\\s.lnk";
    const std::vector<IniEntry> original = AgentSettingsEntries(settings);
    Write(SettingsFilePath(), ComposeIniText(original));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after the agent wrote a time");
        EXPECT_EQ(VersionOriginal(), 3);
        EXPECT_EQ(ProbeSecondsInterval(), -1);
        EXPECT_EQ(ReAskSecondsInterval(), 7 * 86400);
        EXPECT_EQ(OriginalProgramName(), "My App");
        EXPECT_EQ(TargetDir(), "C:\\Program Files\\My App");
        EXPECT_EQ(ReadShortcutSettings().startUpLink, "C:\\s.lnk");
        for (const IniEntry& entry : original) {
            if (entry.section != "AutoUpdate") continue;
            EXPECT_EQ(ReadAgentText(entry.key.c_str(), "(missing)"), entry.value) << entry.key;
        }
        const AgentBoxStyle style = ReadAgentBoxStyle();
        EXPECT_EQ(style.buttons, "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
        EXPECT_EQ(style.errorCaption, "My App Update");
        EXPECT_EQ(style.confirmCaption, "My App Update");
        EXPECT_EQ(style.attentionCaption, "My App Update");
        EXPECT_EQ(ReadAgentFont().name, "Tahoma");
        SetProbeSecondsLast(3459254400);
    }

    Publication release;
    release.downloadUrl = "http://localhost/u";
    release.updateName = "App-2.exe";
    release.updateSize = 123456;
    release.updateSha256 = std::string(64, 'c');
    release.version = 4;
    release.programName = "My App";
    release.runningProcess = "<InstallDir>\\App.exe";
    release.shutDownMethod = "Using WM_CLOSE";
    release.validVersions = "2,3";
    release.restartProcess = true;
    release.confirmInstall = true;
    release.removeStartUpShortcut = true;
    std::vector<IniEntry> info = PublicationEntries(release);
    Write(InfoFilePath(), ComposeIniText(info));
    EXPECT_EQ(VersionNew(), 4);
    EXPECT_EQ(std::to_string(InfoStamp()), *FindIniEntry(info, "NewSetup", "Stamp"));
    EXPECT_EQ(DownloadUrlUpdate(), "http://localhost/u");
    EXPECT_EQ(NameOfUpdateFile(), "App-2.exe");
    EXPECT_EQ(SizeOfUpdateFile(), 123456);
    EXPECT_EQ(ReadInfoText(kUpdateFilePinSection.data(), kUpdateFilePinKey.data()),
              std::string(64, 'c'));
    EXPECT_EQ(InfoProgramName(), "My App");
    EXPECT_EQ(RunningProcess(), "<InstallDir>\\App.exe");
    EXPECT_EQ(ShutDownMethod(), "Using WM_CLOSE");
    EXPECT_EQ(ValidVersions(), "2,3");
    EXPECT_TRUE(AgentOption(kRestartProcess));
    EXPECT_TRUE(AgentOption(kConfirmBeforeInstall));
    EXPECT_FALSE(AgentOption(kConfirmBeforeDownload));
    EXPECT_FALSE(AgentOption(kBackgroundUpdate));
    EXPECT_TRUE(ReadShortcutSettings().removeStartUp);
    EXPECT_FALSE(IsAutoInform());
}

TEST_F(AgentFiles, TransientOptionsOverrideTheInfoFile) {
    Write(InfoFilePath(), "[NewSetup]\r\nRequestConfirmationBeforeDownload=1\r\n");
    TransientOptions& options = AgentTransientOptions();
    const TransientOptions saved = options;
    EXPECT_TRUE(AgentOption(kConfirmBeforeDownload));
    SetTransientOption(kConfirmBeforeDownload, 0);
    EXPECT_FALSE(AgentOption(kConfirmBeforeDownload));
    ParseTransientOptions("|1|255|1|");
    EXPECT_TRUE(AgentOption(kConfirmBeforeDownload)); // back to the file
    EXPECT_TRUE(AgentOption(kAskBeforeCheck));
    EXPECT_TRUE(AgentOption(kConfirmBeforeInstall)); // set to 1; the file has no value
    EXPECT_EQ(TransientOptionsText(), "|1|255|1|255|255|255|255|255|");
    options = saved;
}

TEST_F(AgentFiles, MomentsAreWrittenWithTheirCompanions) {
    SetProbeSecondsLast(3459254400); // 12 August 2009, 16:00
    SetReAskSecondsLast(86400);
    EXPECT_EQ(ProbeSecondsLast(), 3459254400);
    EXPECT_EQ(ReAskSecondsLast(), 86400);
    const std::string text = ReadFilePart(SettingsFilePath());
    // Seconds count from 30 December 1899: 3459254400 is 40037 days and 57600 seconds, which is
    // 16:00 on that day. The readable companion has "__" before the key and two spaces between
    // date and time.
    EXPECT_NE(text.find("__ProbeSecondsLast=12-AUG-2009  16:00:00"), std::string::npos) << text;
    EXPECT_NE(text.find("__ReAskSecondsLast=31-DEC-1899  00:00:00"), std::string::npos) << text;
    SetVersionOriginal(9);
    SetOriginalStamp(-1);
    SetProbeSecondsInterval(-1);
    SetReAskSecondsInterval(3600);
    EXPECT_EQ(VersionOriginal(), 9);
    EXPECT_EQ(OriginalStamp(), -1);
    EXPECT_EQ(ProbeSecondsInterval(), -1);
    EXPECT_EQ(ReAskSecondsInterval(), 3600);
}

TEST_F(AgentFiles, RequestsReadAndWriteTheSettings) {
    Write(SettingsFilePath(), "[OriginalSetup]\r\nVersionOriginal=4\r\n");
    Write(InfoFilePath(), "[NewSetup]\r\nVersionNew=5\r\n");
    const AgentSchedule savedSchedule = Schedule();
    const TransientOptions savedOptions = AgentTransientOptions();
    struct Case {
        WPARAM type;
        LPARAM value;
        LRESULT result;
    };
    const Case cases[] = {
        {4, 0, 4},  {5, 0, 5},     {7, 0, 0},     {12, 86400, 0}, {8, 0, 86400}, {13, -1, 0},
        {9, 0, -1}, {14, 1000, 0}, {10, 0, 1000}, {15, 2000, 0},  {11, 0, 2000}, {21, 1, 0},
        {30, 2, 0}, {31, 2, 0},    {32, 0, 0},    {99, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleAgentRequest(c.type, c.value), c.result) << c.type;
    EXPECT_EQ(AgentTransientOptions().values[kConfirmBeforeDownload], 1);
    EXPECT_EQ(Schedule().lifeCounter, 2);
    EXPECT_TRUE(Schedule().forced);
    EXPECT_EQ(Schedule().checkMode, kInteractiveCheckRequested);
    EXPECT_TRUE(Schedule().justDownloadInfo);
    // A present-day moment does not fit in the 32 bits of a result.
    HandleAgentRequest(14, 0);
    SetProbeSecondsLast(3'900'000'000);
    EXPECT_EQ(HandleAgentRequest(10, 0), static_cast<LRESULT>(static_cast<int32_t>(3'900'000'000)));
    const std::string text = ReadFilePart(SettingsFilePath());
    EXPECT_NE(text.find("__ReAskSecondsLast="), std::string::npos);
    Schedule() = savedSchedule;
    AgentTransientOptions() = savedOptions;
}

} // namespace
