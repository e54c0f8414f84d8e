// ExtractAndRunSetup with a real engine, the test kit's engineprobe, packed as the
// engine record of a package: the global atom is how the engine reports that it
// completed its work.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../unit/package/PackageBytes.h"
#include "../package/TestFiles.h"
#include "kernel/Launch.h"
#include "package/EngineCommand.h"
#include "support/win/FileRemoval.h"
#include "support/win/SystemInfo.h"

namespace {

// A setup file whose engine record is engineprobe with `options` as its extra text.
std::string WriteSetup(const std::string& folder, const std::string& options) {
    const char* testkit = std::getenv("STUB_TESTKIT_DIR");
    const std::string probe =
        testfiles::ReadAll(testfiles::HostPath(testkit ? testkit : ".", "engineprobe.exe"));
    const std::string language = "\x02\x01"
                                 "English\x01\x02";
    const std::string body =
        testbytes::Block(language) + testbytes::Block("|http://|a.info|a.exe|t|0|") +
        testbytes::Record(testbytes::FileContent("|engineprobe.exe*" + options + "|0|", probe),
                          false);
    const std::string path = folder + "\\setup.exe";
    testfiles::WriteAll(path, testbytes::Package(testbytes::FakeStub(), body,
                                                 testbytes::BlankTrailer(), false));
    return path;
}

} // namespace

TEST(ExtractAndRunSetup, CompletedOnlyWhenTheEngineDeletedTheAtom) {
    struct Case {
        const char* options;
        bool completed;
    };
    const Case cases[] = {{"/DeleteAtom", true}, {"/ExitCode=0", false}};
    const std::string atom =
        std::string(kHandOverAtomPrefix) + HandOverId(GetCurrentThreadId());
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
