// The kernel's temporary folder, the free-space test and the space question on the
// real Windows API, with setup files made by stubpack.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoxAnswerer.h"
#include "kernel/ExtractionPrompts.h"
#include "package/FileInfo.h"
#include "package/win/PackageWin.h"
#include "package/win/TempFolder.h"
#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/FileRemoval.h"
#include "support/win/Folders.h"
#include "support/win/SystemInfo.h"

using namespace dialogtest;

namespace {

std::string DataPath(std::string_view package, std::string_view name) {
    return std::string("Z:") + std::string(package) + "/" + std::string(name);
}
const std::string kNested = DataPath(STUB_EXTRACTION_DATA, "nested-setup.exe");
// Made with AlwaysInformSpace.
const std::string kSample = DataPath(STUB_PACKAGE_DATA, "sample-setup.exe");

constexpr char kSpanDiskKey[] = "HKCU\\Software\\Tervaluk\\Zavrex\\SpanDisk";

void RunReg(const std::string& arguments) {
    const std::string line = SystemDir(true) + "reg.exe " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string buffer = line;
    ASSERT_TRUE(CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &process));
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The question's text, answered with the button in `slot` (Yes, then No).
struct Answer {
    bool result = false;
    std::string text;
    std::string caption;
};
Answer AskWithAnswer(const std::string& target, const TGFileInfo& package, int slot) {
    Answer answer;
    std::vector<std::string> seen;
    {
        BoxAnswerer answerer(slot);
        answer.result = ConfirmTempSpace(target, package);
        seen = answerer.Seen();
    }
    EXPECT_EQ(seen.size(), 1u);
    if (!seen.empty()) {
        answer.caption = seen[0].substr(0, seen[0].find('|'));
        answer.text = seen[0].substr(seen[0].find('|') + 1);
    }
    return answer;
}

} // namespace

TEST(TempFolder, SetupFolderIsNamedAfterTheProgramsTimeAndEmptiedOnce) {
    TempFolders folders;
    const uint32_t stamp = FileDosDate(ExePath());
    ASSERT_NE(stamp, 0u);
    const std::string expected = TempDir(true) + "SETUP_" + std::to_string(stamp & 0xFFFF);
    // Left over from an earlier run of the same program.
    CreateFolderTree(expected + "\\old");
    ASSERT_TRUE(WriteFileText(expected + "\\old\\left.txt", "x"));

    EXPECT_EQ(folders.SetupTempDir(), expected);
    EXPECT_TRUE(FolderExists(expected));
    EXPECT_FALSE(PathExists(expected + "\\old"));
    // Later calls do not touch the disk.
    ASSERT_TRUE(WriteFileText(expected + "\\new.txt", "x"));
    EXPECT_EQ(folders.SetupTempDir(), expected);
    EXPECT_TRUE(PathExists(expected + "\\new.txt"));
    RemoveTree(expected, true);
    EXPECT_EQ(folders.SetupTempDir(), expected);
    EXPECT_FALSE(FolderExists(expected)) << "the cached path, even when removed meanwhile";
}

TEST(TempFolder, RoomForASmallPackageInAnExistingFolderOnly) {
    const std::string folder = TempDir(true) + "stub-room-" + std::to_string(GetCurrentProcessId());
    EXPECT_FALSE(HasRoomFor(folder, TGFileInfo(kNested))) << "the folder does not exist";
    ASSERT_TRUE(CreateFolderTree(folder));
    EXPECT_TRUE(HasRoomFor(folder, TGFileInfo(kNested)));
    RemoveTree(folder, true);
}

TEST(TempFolder, NoQuestionWhenThereIsRoomAndNoFlag) {
    // A box would wait for ever: the call returning at all is the test.
    EXPECT_TRUE(ConfirmTempSpace(TempDir(false), TGFileInfo(kNested)));
}

TEST(TempFolder, InformingPackageAsksWithDriveAndSizes) {
    const TGFileInfo package(kSample);
    ASSERT_TRUE(package.AlwaysInformSpace());
    const std::string target = TempDir(false);
    const Answer yes = AskWithAnswer(target, package, 0);
    EXPECT_TRUE(yes.result);
    EXPECT_EQ(yes.caption, "Confirm");
    const std::string drive = std::string(1, static_cast<char>(toupper(target[0]))) + ":";
    EXPECT_NE(yes.text.find("Zavrex will extract files to your Temp Drive (" + drive + ")"),
              std::string::npos)
        << yes.text;
    EXPECT_NE(yes.text.find("Estimated space required on your Temp drive is: \t  0.1"),
              std::string::npos)
        << yes.text;
    EXPECT_NE(yes.text.find("Continue with Setup?"), std::string::npos) << yes.text;
    EXPECT_EQ(yes.text.find("<"), std::string::npos) << "every placeholder replaced";
    EXPECT_FALSE(AskWithAnswer(target, package, 1).result);
}

TEST(TempFolder, DriveThatCannotBeAskedIsShort) {
    // No drive Q: in the test prefix: DiskFree is -1, so the space is short.
    ASSERT_LT(DiskFree("Q:\\nowhere"), 0);
    const Answer answer = AskWithAnswer("q:\\nowhere", TGFileInfo(kNested), 1);
    EXPECT_FALSE(answer.result);
    EXPECT_NE(answer.text.find("Limited Free Space on your Temp Drive! (Q:)"), std::string::npos)
        << answer.text;
    EXPECT_NE(answer.text.find("Free space available on your Temp drive is: \t  0.000 MB"),
              std::string::npos)
        << answer.text;
    EXPECT_FALSE(HasRoomFor("q:\\nowhere", TGFileInfo(kNested)));
}

TEST(TempFolder, ForcePromptOnlyForExactlyOne) {
    const struct {
        const char* value; // null: no value
        bool expected;
    } cases[] = {{nullptr, false}, {"1", true},  {"1 ", false},
                 {"yes", false},   {"0", false}, {"", false}};
    for (const auto& c : cases) {
        if (c.value)
            RunReg(std::string("add ") + kSpanDiskKey + " /v ForcePrompt /t REG_SZ /d \"" +
                   c.value + "\" /f");
        else
            RunReg(std::string("delete ") + kSpanDiskKey + " /v ForcePrompt /f");
        EXPECT_EQ(ForcePromptEnabled(), c.expected) << (c.value ? c.value : "(none)");
    }
    RunReg(std::string("delete ") + kSpanDiskKey + " /f");
}

TEST(TempFolder, NoAlternativeFolderBeforeADriveWasChosen) {
    TempFolders folders;
    EXPECT_EQ(folders.AltTempDir(), "");
    folders.RemoveAltTempDir(); // nothing to remove, nothing happens
    EXPECT_EQ(folders.AltTempDir(), "");
}
