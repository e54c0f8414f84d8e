// ExtractAndRunSetup with a real engine, the test kit's engineprobe, packed as the
// engine record of a package: the global atom is how the engine reports that it
// completed its work, and the exit code the kernel ends with. Also the boxes with
// which the kernel answers extraction's questions.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../../unit/package/PackageBytes.h"
#include "../package/BoxAnswerer.h"
#include "../package/TestFiles.h"
#include "kernel/ExtractionPrompts.h"
#include "kernel/KernelRun.h"
#include "kernel/Launch.h"
#include "package/EngineCommand.h"
#include "paths/ExecutableExitCode.h"
#include "support/win/FileRemoval.h"
#include "support/win/SystemInfo.h"
#include "ui/win/MessageBoxes.h"

namespace {

std::string EngineProbe() {
    const char* testkit = std::getenv("STUB_TESTKIT_DIR");
    return testfiles::ReadAll(testfiles::HostPath(testkit ? testkit : ".", "engineprobe.exe"));
}

// A setup file with one record: `name` (with the engine's "*" and extra text, or
// without) holding `content`.
std::string WriteSetup(const std::string& folder, const std::string& name,
                       const std::string& content, bool compress = false) {
    const std::string language = "\x02\x01"
                                 "English\x01s7=Damaged setup\x01\x02";
    const std::string body =
        testbytes::Block(language) + testbytes::Block("|http://|a.info|a.exe|t|0|") +
        testbytes::Record(testbytes::FileContent("|" + name + "|0|", content), compress);
    const std::string path = folder + "\\setup.exe";
    testfiles::WriteAll(
        path, testbytes::Package(testbytes::FakeStub(), body, testbytes::BlankTrailer(), false));
    return path;
}

// A setup file whose engine record is engineprobe with `options` as its extra text.
std::string WriteSetup(const std::string& folder, const std::string& options) {
    return WriteSetup(folder, "engineprobe.exe*" + options, EngineProbe());
}

} // namespace

TEST(ExtractAndRunSetup, CompletedOnlyWhenTheEngineDeletedTheAtom) {
    KernelRun run;
    struct Case {
        const char* options;
        bool completed;
    };
    const Case cases[] = {{"/DeleteAtom", true}, {"/ExitCode=0", false}};
    const std::string atom = std::string(kHandOverAtomPrefix) + HandOverId(GetCurrentThreadId());
    const std::string folder = TempDir(true) + "LaunchTest";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        RemoveTree(folder, true);
        CreateDirectoryA(folder.c_str(), nullptr);
        const std::string setup = WriteSetup(folder, c.options);
        const std::string target = folder + "\\SETUP_1";
        ASSERT_NE(GetFileAttributesA(setup.c_str()), INVALID_FILE_ATTRIBUTES);

        EXPECT_EQ(ExtractAndRunSetup(target, setup, "", "", false), c.completed);
        // The engine ran from the target folder; the kernel's atom is gone either way.
        EXPECT_NE(GetFileAttributesA((target + "\\engineprobe.exe").c_str()),
                  INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GlobalFindAtomA(atom.c_str()), 0);
    }
    RemoveTree(folder, true);
}

// When no engine ran, the kernel ends with 1603 for a failure and 1602 for a cancel;
// an engine's code passes on whole, and is kept for "<LastExecutableExitCode>" (which
// keeps its value when no engine ran). A quiet run shows no box at all, and no one can
// cancel it: a missing volume is a failure.
TEST(ExtractAndRunSetup, ExitCodeTellsWhatHappened) {
    KernelRun run;
    struct Case {
        const char* name;
        std::function<std::string(const std::string& folder)> setup;
        uint32_t code;
        const char* box;        // the caption of the one box shown, or null
        int slot;               // the button that answers it
        uint32_t quietCode;     // the code of a quiet run, which shows no box
        int32_t lastExecutable; // kEarlier: unchanged
    };
    constexpr int32_t kEarlier = 7;
    const Case cases[] = {
        {"engine's code",
         [](const std::string& f) { return WriteSetup(f, "/ExitCode=0xC0000005"); }, 0xC0000005u,
         nullptr, 0, 0xC0000005u, -1073741819},
        {"damaged record",
         [](const std::string& f) {
             // Deflated: a changed byte breaks the stream (no checksum here).
             std::string bytes = testfiles::ReadAll(
                 WriteSetup(f, "engineprobe.exe*/ExitCode=0", EngineProbe(), true));
             bytes[bytes.size() / 2] ^= 0x55;
             testfiles::WriteAll(f + "\\setup.exe", bytes);
             return f + "\\setup.exe";
         },
         kExitInstallFailure, "Error", 0, kExitInstallFailure, kEarlier},
        {"no engine in the package",
         [](const std::string& f) { return WriteSetup(f, "readme.txt", "read me"); },
         kExitInstallFailure, nullptr, 0, kExitInstallFailure, kEarlier},
        {"engine that cannot start",
         [](const std::string& f) { return WriteSetup(f, "readme.txt*", "not a program"); },
         kExitInstallFailure, nullptr, 0, kExitInstallFailure, kEarlier},
        {"missing setup file", [](const std::string& f) { return f + "\\none.exe"; },
         kExitInstallFailure, "Error", 0, kExitInstallFailure, kEarlier},
        {"missing volume, its prompt cancelled",
         [](const std::string& f) {
             testfiles::WriteAll(f + "\\Setup.exe.001",
                                 testfiles::ReadAll(testfiles::HostPath(STUB_EXTRACTION_DATA,
                                                                        "span-setup.exe.001")));
             return f + "\\Setup.exe.001";
         },
         kExitUserCancelled, "Attention", 1, kExitInstallFailure, kEarlier},
    };
    const std::string folder = TempDir(true) + "LaunchExitTest";
    for (const bool quiet : {false, true}) {
        run.quiet = quiet;
        SetUnattended(quiet);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? ", quiet" : ""));
            RemoveTree(folder, true);
            CreateDirectoryA(folder.c_str(), nullptr);
            const std::string setup = c.setup(folder);
            run.exitCode = 0;
            SetLastExecutableExitCode(kEarlier);
            std::vector<std::string> boxes;
            {
                dialogtest::BoxAnswerer answerer(c.slot);
                ExtractAndRunSetup(folder + "\\SETUP_1", setup, "", "", false);
                boxes = answerer.Seen();
            }
            EXPECT_EQ(run.exitCode, quiet ? c.quietCode : c.code);
            EXPECT_EQ(LastExecutableExitCode(), c.lastExecutable);
            ASSERT_EQ(boxes.size(), c.box && !quiet ? 1u : 0u);
            if (!boxes.empty()) {
                EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), c.box) << boxes[0];
            }
        }
    }
    SetUnattended(false);
    RemoveTree(folder, true);
}

TEST(ExtractionPrompts, VolumeQuestionInTheLanguageAndCancelGoesBack) {
    KernelRun run;
    const std::string language = "\x02\x01"
                                 "English\x01s8=Insert disk <DISK_NUM> of the set\x01"
                                 "Attention=Next disk\x01\x02";
    MemorySource source(testbytes::Package(testbytes::FakeStub(),
                                           testbytes::Block(language) +
                                               testbytes::Block("|http://|a.info|a.exe|t|0|"),
                                           testbytes::BlankTrailer(), false));
    ExtractionPrompts prompts{TGFileInfo(source)};
    for (const int slot : {0, 1}) { // OK, Cancel
        std::vector<std::string> boxes;
        bool answer = false;
        {
            dialogtest::BoxAnswerer answerer(slot);
            answer = prompts.AskForVolume(12);
            boxes = answerer.Seen();
        }
        EXPECT_EQ(answer, slot == 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), "Next disk");
        EXPECT_NE(boxes[0].find("Insert disk 12 of the set"), std::string::npos) << boxes[0];
    }
}

TEST(ExtractionPrompts, OnlyTheFirstFailedWriteIsShownWithItsSizes) {
    KernelRun run;
    const TGFileInfo none;
    ExtractionPrompts prompts(none);
    std::vector<std::string> boxes;
    {
        dialogtest::BoxAnswerer answerer(0);
        prompts.ReportWriteFailure("C:\\nowhere\\a.txt", 7, ERROR_PATH_NOT_FOUND);
        prompts.ReportWriteFailure("C:\\nowhere\\b.txt", 9, ERROR_PATH_NOT_FOUND);
        prompts.ReportFolderFailure("C:\\nowhere", ERROR_ACCESS_DENIED);
        boxes = answerer.Seen();
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("C:\\nowhere\\a.txt"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Unable to save Extracted File!"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Data Size: \t7 Bytes"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("C:\\nowhere"), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[1].find("Unable to create Directory!"), std::string::npos) << boxes[1];
}
