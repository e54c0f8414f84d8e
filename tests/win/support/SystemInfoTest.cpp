/*
 * Checks the helpers that report on the system and the running program: folders, library loading,
 * window captions, screen measures and opening files through the shell. Most expected values are
 * taken from the system itself, such as the work area or the screen resolution, so the tests hold
 * on differently set up machines. The tests are independent except for the developer mode, whose
 * answer is kept for the life of the process.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "support/TextSearch.h"
#include "support/win/SystemInfo.h"

namespace {

bool FolderExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has every bit set, the directory bit too, so without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A plain top-level window for the tests that need one; destroyed with the object.
struct TestWindow {
    HWND handle;
    explicit TestWindow(const char* title)
        : handle(CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {}
    ~TestWindow() { DestroyWindow(handle); }
};

} // namespace

TEST(SystemInfo, ExePathAndDirNameTheRunningProgram) {
    std::string path = ExePath();
    EXPECT_TRUE(EndsWith("\\win_support.exe", path, true)) << path;
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    std::string dir = ExeDir(true);
    EXPECT_EQ(path.substr(0, dir.size()), dir);
    EXPECT_EQ(ExeDir(false) + "\\", dir);
    // No backslash may follow the folder part, which proves that ExeDir gives the innermost folder
    // and not one further up.
    EXPECT_EQ(path.find('\\', dir.size()), std::string::npos);
}

TEST(SystemInfo, SystemFoldersExistWithAndWithoutBackslash) {
    struct Case {
        const char* name;
        std::string (*folder)(bool);
    } cases[] = {{"windows", WindowsDir}, {"system", SystemDir}, {"temp", TempDir}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bare = c.folder(false);
        // Longer than a bare drive such as "C:", and not empty, which back() below needs.
        ASSERT_GT(bare.size(), 2u);
        EXPECT_NE(bare.back(), '\\');
        EXPECT_EQ(c.folder(true), bare + "\\");
        EXPECT_TRUE(FolderExists(bare)) << bare;
    }
    EXPECT_TRUE(SameTextTrimmed(SystemDir(false), WindowsDir(true) + "system32"));
}

TEST(SystemInfo, IsWindowsNT) { EXPECT_TRUE(IsWindowsNT()); }

TEST(SystemInfo, DeveloperModeIsReadOnceAndCached) {
    // Must be set before anything in this process asks for the developer mode, since the first
    // answer is kept. The change to "no" below therefore has no effect.
    SetEnvironmentVariableA("DVX", "586");
    EXPECT_TRUE(DeveloperMode());
    SetEnvironmentVariableA("DVX", "no");
    EXPECT_TRUE(DeveloperMode());
}

TEST(SystemInfo, GetLibraryProcBindsByNameAndReportsFailures) {
    HMODULE module = nullptr;
    EXPECT_NE(GetLibraryProc("kernel32.dll", "GetTickCount", &module), nullptr);
    EXPECT_NE(module, nullptr);

    module = nullptr;
    EXPECT_EQ(GetLibraryProc("kernel32.dll", "NoSuchFunctionHere", &module), nullptr);
    EXPECT_NE(module, nullptr) << "a probe gets the module back to free it";

    // A value that is no real module: finding null afterwards shows that a failed load clears the
    // result and does not just leave it alone.
    module = reinterpret_cast<HMODULE>(1);
    EXPECT_EQ(GetLibraryProc("no_such_library_here.dll", "Anything", &module), nullptr);
    EXPECT_EQ(module, nullptr);
}

TEST(SystemInfo, LibrariesAreNotLoadedFromTheProgramFolder) {
    // A copy of a system library beside the program, under a name the system
    // folder does not have, must not load.
    std::string copy = ExeDir(true) + "stub_planted.dll";
    // The copied library does export the function asked for below, so a null result means that the
    // copy was not loaded, not that the name was missing.
    ASSERT_TRUE(CopyFileA((SystemDir(true) + "version.dll").c_str(), copy.c_str(), FALSE));
    HMODULE module = nullptr;
    FARPROC proc = GetLibraryProc("stub_planted.dll", "GetFileVersionInfoA", &module);
    // Deleted before the checks, so the copy does not stay beside the program when they fail.
    DeleteFileA(copy.c_str());
    EXPECT_EQ(proc, nullptr);
    EXPECT_EQ(module, nullptr);
}

TEST(SystemInfo, WindowTextReadsTheCaptionUpTo1023Characters) {
    EXPECT_EQ(WindowText(nullptr), "");
    TestWindow window("Hello Stub");
    ASSERT_NE(window.handle, nullptr);
    EXPECT_EQ(WindowText(window.handle), "Hello Stub");
    std::string longTitle(2000, 'x');
    SetWindowTextA(window.handle, longTitle.c_str());
    EXPECT_EQ(WindowText(window.handle), std::string(1023, 'x'));
}

TEST(SystemInfo, PointsToPixelsRoundsAtTheScreenResolution) {
    int ppi = ScreenPixelsPerInch();
    ASSERT_GT(ppi, 0);
    // A point is 1/72 inch, so 72 points are one inch of pixels at any resolution.
    EXPECT_EQ(PointsToPixels(72), ppi);
    EXPECT_EQ(PointsToPixels(0), 0);
    // The figures below are worked out for 96 pixels per inch, as in 8 * 96 / 72 = 10.67, and
    // would differ at another resolution.
    if (ppi == 96) {
        EXPECT_EQ(PointsToPixels(8), 11);  // 10.67
        EXPECT_EQ(PointsToPixels(10), 13); // 13.33
        EXPECT_EQ(PointsToPixels(9), 12);
    }
}

TEST(SystemInfo, CenterInWorkAreaRoundsHalvesTowardZero) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    int width = work.right - work.left, height = work.bottom - work.top;
    // The space left over is 3 by 5, halves 1.5 and 2.5, which are cut to 1 and 2.
    POINT odd = CenterInWorkArea(width - 3, height - 5);
    EXPECT_EQ(odd.x, work.left + 1);
    EXPECT_EQ(odd.y, work.top + 2);
    // Now the leftover is -3 by -5. Rounding toward zero gives -1 and -2, where rounding down
    // would give -2 and -3.
    POINT larger = CenterInWorkArea(width + 3, height + 5);
    EXPECT_EQ(larger.x, work.left - 1);
    EXPECT_EQ(larger.y, work.top - 2);
}

TEST(SystemInfo, ShellOpenReportsTheShellResult) {
    EXPECT_FALSE(ShellOpen(ExeDir(true) + "no such file.exe", "", SW_HIDE));
    const char* testkit = getenv("STUB_TESTKIT_DIR");
    // The failure case above needs no test kit, so it has already run when the rest is skipped.
    if (!testkit) GTEST_SKIP() << "STUB_TESTKIT_DIR not set";
    std::string unixPath = std::string(testkit) + "/exitcode.exe";
    char windowsPath[MAX_PATH];
    // The test kit folder is a host path; Wine's drive Z: is the host's root.
    snprintf(windowsPath, sizeof(windowsPath), "Z:%s", unixPath.c_str());
    for (char* c = windowsPath; *c; ++c)
        if (*c == '/') *c = '\\';
    EXPECT_TRUE(ShellOpen(windowsPath, "", SW_HIDE));
}
