// The kernel's temporary folder, the free-space test and the space question on the
// real Windows API, with setup files made by stubpack.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/HostLinks.h"
#include "BoxAnswerer.h"
#include "kernel/ExtractionPrompts.h"
#include "package/FileInfo.h"
#include "package/win/PackageWin.h"
#include "package/win/TempFolder.h"
#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/FileRemoval.h"
#include "support/win/Folders.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"

using namespace dialogtest;

namespace {

// Wine maps drive Z: to the host's root, so a host path becomes a Windows one by putting "Z:"
// before it. `package` must be absolute, as no separator is added after the colon: "/data/pkg" and
// "a.exe" give "Z:/data/pkg/a.exe".
std::string DataPath(std::string_view package, std::string_view name) {
    return std::string("Z:") + std::string(package) + "/" + std::string(name);
}
// The tests below count on this package not asking to inform about space: with room on the drive
// it must bring up no box, so any box it does bring up comes from a shortage.
const std::string kNested = DataPath(STUB_EXTRACTION_DATA, "nested-setup.exe");
// Made with AlwaysInformSpace.
const std::string kSample = DataPath(STUB_PACKAGE_DATA, "sample-setup.exe");

// Goes into the reg.exe command line without quotes, so the key must hold no spaces.
constexpr char kSpanDiskKey[] = "HKCU\\Software\\Tervaluk\\Zavrex\\SpanDisk";

// Returns void because ASSERT_TRUE leaves its function with a plain return; a failed start
// therefore ends only this helper, and the calling test goes on. The exit code of reg.exe is not
// looked at, so deleting a value that is not there is no failure.
void RunReg(const std::string& arguments) {
    const std::string line = SystemDir(true) + "reg.exe " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessA takes the command line as a non-const pointer, hence a string of its own
    // whose buffer may be written to.
    std::string buffer = line;
    ASSERT_TRUE(CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &process));
    // The callers read the registry as soon as this returns, so reg.exe has to be done by then;
    // the wait is bounded at one minute.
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
// Expects exactly one box. The check is an EXPECT, so without a box the caller still gets an
// Answer, with the real result and an empty caption and text.
Answer AskWithAnswer(const std::string& target, const TGFileInfo& package, int slot) {
    Answer answer;
    std::vector<std::string> seen;
    {
        // Has to exist before the question is asked, because ConfirmTempSpace does not return
        // until its box is answered. What it saw is copied out before the scope ends it.
        BoxAnswerer answerer(slot);
        answer.result = ConfirmTempSpace(target, package);
        seen = answerer.Seen();
    }
    EXPECT_EQ(seen.size(), 1u);
    if (!seen.empty()) {
        // A record is the caption, a '|' and the text. "Confirm|Zavrex will..." has the bar at 7:
        // the caption is the first 7 characters, the text starts at 8. Only the first bar splits,
        // so the text may hold more of them.
        answer.caption = seen[0].substr(0, seen[0].find('|'));
        answer.text = seen[0].substr(seen[0].find('|') + 1);
    }
    return answer;
}

// The entries of a folder's listing, "." and ".." included.
int EntriesOf(const std::string& folder) {
    // FindFirstFileA already delivers the first entry, so the loop counts before it asks for the
    // next one. An empty folder gives 2; the limit of 1000 keeps the loop finite.
    WIN32_FIND_DATAA entry;
    FindHandle find(FindFirstFileA((folder + "\\*").c_str(), &entry));
    int entries = 0;
    while (find && entries < 1000) {
        ++entries;
        if (!FindNextFileA(find.Get(), &entry)) break;
    }
    return entries;
}

} // namespace

TEST(TempFolder, SetupFolderIsNamedAfterTheProgramsTimeAndEmptiedOnce) {
    TempFolders folders;
    const uint32_t stamp = FileDosDate(ExePath());
    ASSERT_NE(stamp, 0u);
    // Only the low 16 bits of the stamp go into the name, in decimal: 0x5A214C80 leaves 0x4C80,
    // which gives "SETUP_19584".
    const std::string expected = TempDir(true) + "SETUP_" + std::to_string(stamp & 0xFFFF);
    // Left over from an earlier run of the same program.
    CreateFolderTree(expected + "\\old");
    ASSERT_TRUE(WriteFileText(expected + "\\old\\left.txt", "x"));

    // The first call on this object does the work: the folder is there afterwards, but what the
    // earlier run left in it is gone.
    EXPECT_EQ(folders.SetupTempDir(), expected);
    EXPECT_TRUE(FolderExists(expected));
    EXPECT_FALSE(PathExists(expected + "\\old"));
    // Later calls do not touch the disk.
    ASSERT_TRUE(WriteFileText(expected + "\\new.txt", "x"));
    // new.txt was written after the first call; its survival shows that the second one did not
    // empty the folder again.
    EXPECT_EQ(folders.SetupTempDir(), expected);
    EXPECT_TRUE(PathExists(expected + "\\new.txt"));
    // Also frees the name for the next test, which uses the same one and asserts that nothing is
    // there.
    RemoveTree(expected, true);
    EXPECT_EQ(folders.SetupTempDir(), expected);
    EXPECT_FALSE(FolderExists(expected)) << "the cached path, even when removed meanwhile";
}

// The SETUP_ name is known from the setup file's date: someone may have put something
// there first. The run empties that folder and makes it afresh, or, where that cannot
// be done, makes a folder of its own beside it; it never enters a link, so what a link
// points at keeps its files and their attributes.
TEST(TempFolder, SetupFolderPreparedBySomeoneElse) {
    // Must be worked out just as the code under test does it, or the prepared obstacle would stand
    // at a name that nobody tries.
    const std::string base =
        TempDir(true) + "SETUP_" + std::to_string(FileDosDate(ExePath()) & 0xFFFF);
    const std::string outside =
        TempDir(true) + "stub-outside-" + std::to_string(GetCurrentProcessId());
    const std::string precious = outside + "\\precious.txt";
    // Both are declared outside the table because the lambdas fill them by reference and the
    // obstacle has to stay in place after prepare() returns, until the end of the round.
    FileHandle held;
    std::unique_ptr<hostlinks::FolderLink> link;
    const struct {
        const char* what;
        std::function<void()> prepare;
        // True where the folder can be emptied and used under its own name, false where the run
        // has to take a folder beside it.
        bool sameName;
    } cases[] = {
        {"left over with hidden, system, dot-named and read-only entries",
         [&] {
             // The leading dot matters: a removal that skipped every name starting with "."
             // instead of just "." and ".." would leave this tree behind.
             CreateFolderTree(base + "\\.cache\\deeper");
             WriteFileText(base + "\\.cache\\deeper\\x.txt", "x");
             CreateFolderTree(base + "\\sys");
             SetFileAttributesA((base + "\\sys").c_str(),
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
             WriteFileText(base + "\\readonly.txt", "x");
             // Windows refuses to delete a read-only file until the attribute is cleared, so
             // emptying the folder takes that extra step.
             SetFileAttributesA((base + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
         },
         true},
        {"a file held open without delete sharing",
         [&] {
             CreateFolderTree(base);
             // Without FILE_SHARE_DELETE among the share flags nobody can delete the file while
             // this handle is open. `held` keeps it open until the round's checks are over.
             held.Reset(CreateFileA((base + "\\held.dll").c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
         },
         false},
        {"a link to a folder elsewhere",
         [&] { link = std::make_unique<hostlinks::FolderLink>(outside, base); }, false},
        {"a folder holding a link to a folder elsewhere",
         [&] {
             CreateFolderTree(base);
             link = std::make_unique<hostlinks::FolderLink>(outside, base + "\\link");
         },
         false},
        {"a file", [&] { WriteFileText(base, "not a folder"); }, false},
    };
    // Beside it: the name, "_" and nine digits.
    auto besideBase = [&](const std::string& folder) {
        // The min() is there because substr throws when it starts beyond the end. With the base
        // "SETUP_19584", "SETUP_19584_000012345" leaves the tail "000012345" and passes; the base
        // itself leaves an empty tail and fails.
        const std::string tail = folder.substr(std::min(folder.size(), base.size() + 1));
        return folder.compare(0, base.size() + 1, base + "_") == 0 && tail.size() == 9 &&
               tail.find_first_not_of("0123456789") == std::string::npos;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs the name free; the wait at the end of the round before sees to that.
        ASSERT_FALSE(PathExists(base));
        ASSERT_TRUE(CreateFolderTree(outside));
        ASSERT_TRUE(WriteFileText(precious, "mine"));
        // Marked read-only so that a removal which followed the link and cleared attributes on its
        // way would show, even if it deleted nothing.
        SetFileAttributesA(precious.c_str(), FILE_ATTRIBUTE_READONLY);
        c.prepare();
        // `link` is null in the rounds that make none, as it is reset after each round. GTEST_SKIP
        // leaves the whole test, not just this round.
        if (link && !link->Made()) GTEST_SKIP() << "needs Wine to make a link";

        // A new object for each round, since one object keeps the path it found first.
        TempFolders folders;
        const std::string folder = folders.SetupTempDir();
        if (c.sameName)
            EXPECT_EQ(folder, base);
        else
            EXPECT_TRUE(besideBase(folder)) << folder;
        // A link to a folder carries the reparse-point attribute beside the directory one, so
        // comparing for equality rejects it, and hidden or read-only folders too. The archive bit
        // is masked out as it does not matter here.
        EXPECT_EQ(GetFileAttributesA(folder.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE,
                  static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY))
            << "a folder, not a link";
        EXPECT_EQ(EntriesOf(folder), 2) << "only . and ..";
        EXPECT_EQ(ReadFilePart(precious), "mine");
        EXPECT_EQ(GetFileAttributesA(precious.c_str()) & FILE_ATTRIBUTE_READONLY,
                  static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));

        // The open handle and the link go first, so that neither stands in the way when the
        // folders are cleared.
        held.Reset();
        link.reset();
        // What the removal under test leaves, the host clears.
        for (const std::string& path : {folder, base, outside})
            if (PathExists(path))
                hostlinks::StartHostCommand("Z:\\bin\\rm -rf " + hostlinks::HostPathOf(path));
        // The host command is only started above, so its effect is waited for. This is an ASSERT
        // because the next round cannot begin with leftovers.
        ASSERT_TRUE(::WaitUntil(
            [&] { return !PathExists(folder) && !PathExists(base) && !PathExists(outside); }));
    }
}

TEST(TempFolder, RoomForASmallPackageInAnExistingFolderOnly) {
    const std::string folder = TempDir(true) + "stub-room-" + std::to_string(GetCurrentProcessId());
    // The same folder and package are asked about again once the folder is made, so its existence
    // is all that differs between the two answers.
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
    // Guards the test data: without this flag, and with room on the drive, no box need come up and
    // the checks below would fail for the wrong reason.
    ASSERT_TRUE(package.AlwaysInformSpace());
    const std::string target = TempDir(false);
    const Answer yes = AskWithAnswer(target, package, 0);
    EXPECT_TRUE(yes.result);
    EXPECT_EQ(yes.caption, "Confirm");
    // The question shows the drive as a capital letter whatever the path has: "c:\temp" is shown
    // as "C:".
    const std::string drive = std::string(1, static_cast<char>(toupper(target[0]))) + ":";
    EXPECT_NE(yes.text.find("Zavrex will extract files to your Temp Drive (" + drive + ")"),
              std::string::npos)
        << yes.text;
    EXPECT_NE(yes.text.find("Estimated space required on your Temp drive is: \t  0.1"),
              std::string::npos)
        << yes.text;
    EXPECT_NE(yes.text.find("Continue with Setup?"), std::string::npos) << yes.text;
    EXPECT_EQ(yes.text.find("<"), std::string::npos) << "every placeholder replaced";
    // The same question answered with No, which shows that the result follows the button and not
    // the free space.
    EXPECT_FALSE(AskWithAnswer(target, package, 1).result);
}

TEST(TempFolder, DriveThatCannotBeAskedIsShort) {
    // No drive Q: in the test prefix: DiskFree is -1, so the space is short.
    ASSERT_LT(DiskFree("Q:\\nowhere"), 0);
    // The small letter is deliberate input: the text must still say "Q:". The unknown free space
    // has to appear as 0.000 MB, not as a negative number.
    const Answer answer = AskWithAnswer("q:\\nowhere", TGFileInfo(kNested), 1);
    EXPECT_FALSE(answer.result);
    EXPECT_NE(answer.text.find("Limited Free Space on your Temp Drive! (Q:)"), std::string::npos)
        << answer.text;
    EXPECT_NE(answer.text.find("Free space available on your Temp drive is: \t  0.000 MB"),
              std::string::npos)
        << answer.text;
    EXPECT_FALSE(HasRoomFor("q:\\nowhere", TGFileInfo(kNested)));
}

// Unattended, nothing is asked even where a person would be (the package always
// informs, the space is short): the run goes on exactly when the files fit.
TEST(TempFolder, UnattendedAsksNothingAndGoesOnWhenTheFilesFit) {
    const struct {
        const char* target; // null: the Temp folder
        const std::string& package;
        bool proceeds;
    } cases[] = {
        {nullptr, kSample, true}, {nullptr, kNested, true}, {"q:\\nowhere", kNested, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target ? c.target : "Temp") + " " + c.package);
        std::vector<std::string> seen;
        // Starts as the opposite of what is expected, so the check passes only if the call really
        // supplied the value.
        bool proceeds = !c.proceeds;
        {
            // No box is expected, but if one came up it would be answered and recorded, and the
            // test would fail instead of hanging.
            BoxAnswerer answerer(0);
            proceeds =
                ConfirmTempSpace(c.target ? c.target : TempDir(false), TGFileInfo(c.package), true);
            seen = answerer.Seen();
        }
        EXPECT_EQ(proceeds, c.proceeds);
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // boxes that came up.
        EXPECT_EQ(seen, std::vector<std::string>{});
    }
}

TEST(TempFolder, ForcePromptOnlyForExactlyOne) {
    const struct {
        const char* value; // null: no value
        bool expected;
    } cases[] = {{nullptr, false}, {"1", true},  {"1 ", false},
                 {"yes", false},   {"0", false}, {"", false}};
    for (const auto& c : cases) {
        // The value "1 " differs from "1" only by its trailing space, which reaches the registry
        // because the data is quoted. The /f switch keeps reg.exe from asking before it overwrites
        // or deletes.
        if (c.value)
            RunReg(std::string("add ") + kSpanDiskKey + " /v ForcePrompt /t REG_SZ /d \"" +
                   c.value + "\" /f");
        else
            RunReg(std::string("delete ") + kSpanDiskKey + " /v ForcePrompt /f");
        EXPECT_EQ(ForcePromptEnabled(), c.expected) << (c.value ? c.value : "(none)");
    }
    // Removes the whole key, not just the value, so no ForcePrompt setting stays behind for other
    // tests.
    RunReg(std::string("delete ") + kSpanDiskKey + " /f");
}

TEST(TempFolder, NoAlternativeFolderBeforeADriveWasChosen) {
    // A new object that has asked nothing; removing must be harmless in this state and must leave
    // it unchanged.
    TempFolders folders;
    EXPECT_EQ(folders.AltTempDir(), "");
    folders.RemoveAltTempDir(); // nothing to remove, nothing happens
    EXPECT_EQ(folders.AltTempDir(), "");
}
