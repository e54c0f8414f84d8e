#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "HostLinks.h"
#include "ProcessKit.h"
#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/FileRemoval.h"
#include "support/win/FileSearch.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"

namespace {

constexpr uint64_t kMiB = 1048576;

// True for folders as well as files, hidden ones included; the tests use it for both.
bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The attributes come after the writing, since a read-only file could not be written. A failed
// assertion here leaves only this helper, and the calling test runs on.
void MakeFile(const std::string& path, const std::string& content = "x",
              DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    ASSERT_TRUE(WriteFileText(path, content)) << path;
    SetFileAttributesA(path.c_str(), attributes);
}

void MakeFolder(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
    if (attributes != FILE_ATTRIBUTE_NORMAL) SetFileAttributesA(path.c_str(), attributes);
}

// Bytes that differ from place to place, so that a chunk written twice or skipped shows.
std::string Pattern(size_t size) {
    std::string data(size, '\0');
    uint32_t state = 12345;
    // The same size gives the same bytes each time. The top byte is used because the low bits of
    // this generator repeat after short cycles, which could hide a misplaced chunk.
    for (char& c : data) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return data;
}

// Packs a date as MS-DOS does: years since 1980, month and day in the high half, the time in the
// low half. 2009-06-30 22:59:28 gives 0x3ADE and 0xB76E, so 0x3ADEB76E. Seconds are stored halved,
// so only even ones read back unchanged.
uint32_t DosDate(int year, int month, int day, int hour, int minute, int second) {
    const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

// The last-write time of `path` as the folder listing reports it, in local time.
SYSTEMTIME ListedLocalWriteTime(const std::string& path) {
    // A missing file gives an all-zero time, with year 0.
    WIN32_FIND_DATAA found{};
    FindHandle find(FindFirstFileA(path.c_str(), &found));
    FILETIME local{};
    SYSTEMTIME time{};
    if (find && FileTimeToLocalFileTime(&found.ftLastWriteTime, &local))
        FileTimeToSystemTime(&local, &time);
    return time;
}

// A handle of this process to `path` opened for writing with `share`.
FileHandle OpenHeld(const std::string& path, DWORD share) {
    // A share of 0 shuts out further opens until the handle is closed, those of this process too.
    // A missing file is created.
    return FileHandle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A scratch folder whose subfolders are removed too, whatever their attributes.
class TreeFolder : public ScratchFolder {
  public:
    ~TreeFolder() {
        // RemoveTree leaves hidden and system folders in place, so their attributes have to go
        // first. This body runs before the base class's destructor.
        Unprotect(Path());
        RemoveTree(Path(), true);
    }

  private:
    static void Unprotect(const std::string& folder) {
        WIN32_FIND_DATAA found;
        FindHandle find(FindFirstFileA((folder + "*").c_str(), &found));
        if (!find) return;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            // Keeps just the directory bit: a file gets 0, and a hidden, system or read-only mark
            // is gone.
            SetFileAttributesA((folder + name).c_str(),
                               found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
            // A link is not entered, so files at its other end keep their attributes and a link to
            // a parent folder cannot make this run forever.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                Unprotect(folder + name + "\\");
        } while (FindNextFileA(find.Get(), &found));
    }
};

} // namespace

TEST(ReadFilePart, WholeFilePartsAndEdges) {
    TreeFolder folder;
    const std::string file = folder.Path() + "ten.bin";
    MakeFile(file, "0123456789");
    const std::string empty = folder.Path() + "empty.bin";
    MakeFile(empty, "");
    // A maxLen of 0 means up to the end of the file. For ten bytes the offsets 0 to 9 are valid; a
    // bad offset, an empty file and a missing one all give the same empty text.
    struct Case {
        std::string path;
        uint64_t maxLen;
        int64_t offset;
        std::string expected;
    } cases[] = {
        {file, 0, 0, "0123456789"}, {file, 4, 0, "0123"},
        {file, 0, 6, "6789"},       {file, 3, 6, "678"},
        {file, 100, 6, "6789"},                        // at most the rest
        {file, 0, 9, "9"},          {file, 0, 10, ""}, // an offset at the end is outside
        {file, 0, 11, ""},          {file, 0, -1, ""},
        {empty, 0, 0, ""},          {folder.Path() + "missing.bin", 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadFilePart(c.path, c.maxLen, c.offset), c.expected)
            << c.path << " maxLen " << c.maxLen << " offset " << c.offset;
}

TEST(ReadFilePart, ReadsAFileThatIsOpenForWritingWithSharing) {
    TreeFolder folder;
    const std::string file = folder.Path() + "open.txt";
    MakeFile(file, "shared");
    FileHandle held = OpenHeld(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(held);
    // Works only if the reader's open shares writing, as the held handle already has write access.
    EXPECT_EQ(ReadFilePart(file), "shared");
}

TEST(WriteFileText, EmptyDataMakesAnEmptyFileWithItsDate) {
    TreeFolder folder;
    const std::string file = folder.Path() + "empty.txt";
    // Content to begin with, so that the test also shows the old bytes being cut off.
    MakeFile(file, "old content");
    EXPECT_TRUE(WriteFileText(file, "", DosDate(2009, 6, 30, 22, 59, 28)));
    // A missing file would give 0 too; the date checks below show that the file is there.
    EXPECT_EQ(FileSizeOf(file), 0u);
    const SYSTEMTIME stamp = ListedLocalWriteTime(file);
    EXPECT_EQ(stamp.wYear, 2009);
    EXPECT_EQ(stamp.wMonth, 6);
    EXPECT_EQ(stamp.wDay, 30);
}

TEST(WriteFileText, DateReadsBackAsTheSameLocalTime) {
    TreeFolder folder;
    const std::string file = folder.Path() + "stamped.txt";
    ASSERT_TRUE(WriteFileText(file, "data", DosDate(2009, 6, 30, 22, 59, 28)));
    // The date goes in as local time and must come out the same after the trip through UTC. At
    // 22:59 a wrong offset would shift the hour and could shift the day.
    const SYSTEMTIME stamp = ListedLocalWriteTime(file);
    EXPECT_EQ(stamp.wYear, 2009);
    EXPECT_EQ(stamp.wMonth, 6);
    EXPECT_EQ(stamp.wDay, 30);
    EXPECT_EQ(stamp.wHour, 22);
    EXPECT_EQ(stamp.wMinute, 59);
    EXPECT_EQ(stamp.wSecond, 28);

    // Without a date the file keeps the time of writing.
    ASSERT_TRUE(WriteFileText(file, "again"));
    EXPECT_NE(ListedLocalWriteTime(file).wYear, 2009);
}

TEST(WriteFileText, LargeDataArrivesWholeAndInOrder) {
    TreeFolder folder;
    // 3 MiB goes in tenths (the last piece 8 bytes), 20 MiB in pieces of 1 MiB.
    for (uint64_t size : {3 * kMiB, 20 * kMiB, kMiB + 1}) {
        // One name serves all sizes, so the last round, 1 MiB and a byte, also has to shorten a
        // file of 20 MiB.
        const std::string file = folder.Path() + "large.bin";
        const std::string data = Pattern(size);
        ASSERT_TRUE(WriteFileText(file, data)) << size;
        EXPECT_EQ(FileSizeOf(file), size);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of raw bytes.
        EXPECT_TRUE(ReadFilePart(file) == data) << size;
    }
}

TEST(WriteFileText, AppendExtendsAndCreates) {
    TreeFolder folder;
    const std::string file = folder.Path() + "appended.txt";
    EXPECT_TRUE(WriteFileText(file, "one", 0, true)); // created when missing
    EXPECT_TRUE(WriteFileText(file, "two", 0, true));
    EXPECT_TRUE(AppendToFile(file, "three", DosDate(2001, 2, 3, 4, 5, 6)));
    EXPECT_EQ(ReadFilePart(file), "onetwothree");
    EXPECT_EQ(ListedLocalWriteTime(file).wYear, 2001);
    EXPECT_TRUE(AppendToFile(folder.Path() + "new.txt", "first"));
    EXPECT_EQ(ReadFilePart(folder.Path() + "new.txt"), "first");
    // Without the append flag the old text must go entirely: writing over the start of
    // "onetwothree" would leave "replacedree".
    EXPECT_TRUE(WriteFileText(file, "replaced"));
    EXPECT_EQ(ReadFilePart(file), "replaced");
}

TEST(WriteFileText, FileHeldWithoutSharingFailsCleanly) {
    TreeFolder folder;
    const std::string file = folder.Path() + "locked.txt";
    MakeFile(file, "kept");
    {
        // Windows checks sharing for each handle, not each process, so this handle blocks the
        // helpers although they run in the same program.
        FileHandle held = OpenHeld(file, 0);
        ASSERT_TRUE(held);
        EXPECT_FALSE(WriteFileText(file, "new"));
        EXPECT_FALSE(WriteFileText(file, "new", 0, true));
        EXPECT_FALSE(AppendToFile(file, "new", DosDate(2001, 2, 3, 4, 5, 6)));
        // The held file cannot be read either, and the result is the same as for an empty file.
        EXPECT_EQ(ReadFilePart(file), "");
    }
    EXPECT_EQ(ReadFilePart(file), "kept");
    // The failed append carried a date of 2001, which must not have reached the file.
    EXPECT_NE(ListedLocalWriteTime(file).wYear, 2001);
    EXPECT_FALSE(WriteFileText(folder.Path() + "no\\such\\folder.txt", "x"));
    // The parent folders are not created on the way.
    EXPECT_FALSE(Exists(folder.Path() + "no"));
}

TEST(FileSizes, SizesAndPositionsBeyondFourGiB) {
    TreeFolder folder;
    const std::string file = folder.Path() + "size.bin";
    MakeFile(file, Pattern(1000));
    EXPECT_EQ(FileSizeOf(file), 1000u);
    // A pattern works as well as a name, here with one match. A missing file gives 0, the same as
    // an empty one.
    EXPECT_EQ(FileSizeOf(folder.Path() + "*.bin"), 1000u);
    EXPECT_EQ(FileSizeOf(folder.Path() + "missing.bin"), 0u);

    FileHandle open = OpenHeld(file, 0);
    ASSERT_TRUE(open);
    EXPECT_EQ(HandleFileSize(open.Get()), 1000u);
    // The second argument is the starting point: 0 the start, 1 the current position, 2 the end.
    // The order matters, as the next call moves on from here: 1000 - 10 = 990, then 990 + 5 = 995.
    EXPECT_EQ(SeekFile(open.Get(), 2, -10), 990);
    EXPECT_EQ(SeekFile(open.Get(), 1, 5), 995);
    // 5 * 2^32 + 7 = 21474836487. If the high half were lost, the position would come back as 7.
    // Windows allows a position past the end, and seeking alone does not make the file grow.
    const int64_t beyond = (int64_t(5) << 32) + 7;
    EXPECT_EQ(SeekFile(open.Get(), 0, beyond), beyond);
    EXPECT_EQ(SeekFile(open.Get(), 0, -1), -1);
    EXPECT_EQ(SeekFile(INVALID_HANDLE_VALUE, 0, 0), -1);
    EXPECT_EQ(HandleFileSize(INVALID_HANDLE_VALUE), 0u);
}

// root\a\b\target.txt, root\a\Wanted (a file), root\h (hidden)\target.txt,
// root\h\Deep, root\c\WANTED\inner, root\target.txt-folder\.
class SearchTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = folder_.Path() + "root";
        MakeFolder(root_);
        MakeFolder(root_ + "\\a");
        MakeFolder(root_ + "\\a\\b");
        MakeFile(root_ + "\\a\\b\\target.txt");
        // A file with the name of the folder looked for; the folder search has to pass over it and
        // find c\WANTED.
        MakeFile(root_ + "\\a\\Wanted");
        MakeFolder(root_ + "\\h", FILE_ATTRIBUTE_HIDDEN);
        MakeFile(root_ + "\\h\\hidden.txt");
        MakeFolder(root_ + "\\h\\Deep");
        MakeFolder(root_ + "\\c");
        MakeFolder(root_ + "\\c\\WANTED");
        MakeFolder(root_ + "\\c\\WANTED\\inner");
        MakeFolder(root_ + "\\d");
        MakeFolder(root_ + "\\d\\target.txt"); // a folder is not the file looked for
    }
    TreeFolder folder_;
    std::string root_;
};

TEST_F(SearchTreeTest, FindFileInTree) {
    EXPECT_EQ(FindFileInTree(root_, "target.txt"), root_ + "\\a\\b\\target.txt");
    // A backslash at the end of the starting folder is not doubled in the result.
    EXPECT_EQ(FindFileInTree(root_ + "\\", "target.txt"), root_ + "\\a\\b\\target.txt");
    EXPECT_EQ(FindFileInTree(root_ + "\\a\\b", "target.txt"), root_ + "\\a\\b\\target.txt");
    EXPECT_EQ(FindFileInTree(root_, "hidden.txt"), "") << "hidden folders are not entered";
    // Being hidden matters only for folders met on the way; a hidden starting folder is searched.
    EXPECT_EQ(FindFileInTree(root_ + "\\h", "hidden.txt"), root_ + "\\h\\hidden.txt");
    EXPECT_EQ(FindFileInTree(root_ + "\\d", "target.txt"), "");
    EXPECT_EQ(FindFileInTree(root_, "missing.txt"), "");
    EXPECT_EQ(FindFileInTree(folder_.Path() + "missing", "target.txt"), "");
}

TEST_F(SearchTreeTest, FindFolderInTree) {
    // Case is ignored in the comparison, and the result has the spelling found on the disk.
    EXPECT_EQ(FindFolderInTree(root_, "wanted"), root_ + "\\c\\WANTED");
    // The name may be several levels deep, and the whole tail of the path has to match.
    EXPECT_EQ(FindFolderInTree(root_, "c\\wanted\\inner"), root_ + "\\c\\WANTED\\inner");
    // The starting folder itself counts as a match.
    EXPECT_EQ(FindFolderInTree(root_ + "\\c\\WANTED", "Wanted"), root_ + "\\c\\WANTED");
    EXPECT_EQ(FindFolderInTree(root_, "Deep"), "") << "hidden folders are not entered";
    EXPECT_EQ(FindFolderInTree(root_, "ante"), "") << "whole names only";
    EXPECT_EQ(FindFolderInTree(root_, "missing"), "");
}

TEST(SearchDrives, FindsOnDrivesOfTheTypeAskedFor) {
    // A name of its own straight under C:\ is found there without walking the drive.
    const std::string name = "stub_find_" + UniqueTag();
    const std::string file = "C:\\" + name + ".txt";
    MakeFile(file);
    EXPECT_EQ(FindFileOnDrives(name + ".txt", DRIVE_FIXED), file);
    EXPECT_EQ(FindFileOnDrives(name + ".txt", DRIVE_CDROM), "");
    // Outside a scratch folder, so it has to be removed by hand.
    DeleteFileA(file.c_str());

    const std::string folder = "C:\\" + name;
    MakeFolder(folder);
    // The folder is given with its drive, unlike the file above. The drive's type must still fit,
    // so the same path gives nothing when CD drives are asked for.
    EXPECT_EQ(FindFolderOnDrives(folder, DRIVE_FIXED), folder);
    EXPECT_EQ(FindFolderOnDrives(folder, DRIVE_CDROM), "");
    EXPECT_EQ(FindFolderOnDrives(folder + "_missing", DRIVE_FIXED), "");
    EXPECT_EQ(FindFolderOnDrives(name, DRIVE_REMOTE), "");
    RemoveDirectoryA(folder.c_str());
}

TEST(DeleteFiles, HiddenSystemAndReadOnlyFiles) {
    for (bool clearAttributes : {false, true}) {
        SCOPED_TRACE(clearAttributes ? "clearing attributes" : "keeping attributes");
        TreeFolder folder;
        const std::string& f = folder.Path();
        MakeFile(f + "plain.txt");
        MakeFile(f + "hidden.txt", "x", FILE_ATTRIBUTE_HIDDEN);
        MakeFile(f + "system.txt", "x", FILE_ATTRIBUTE_SYSTEM);
        MakeFile(f + "readonly.txt", "x", FILE_ATTRIBUTE_READONLY);
        MakeFile(f + "other.dat");
        MakeFolder(f + "sub.txt");
        // True does not mean that each match is gone: with attributes kept, readonly.txt stays and
        // the call still gives true.
        EXPECT_TRUE(DeleteFiles(f + "*.txt", clearAttributes));
        EXPECT_FALSE(Exists(f + "plain.txt"));
        EXPECT_FALSE(Exists(f + "hidden.txt"));
        EXPECT_FALSE(Exists(f + "system.txt"));
        // The hidden and system marks do not stop Windows from deleting a file; the read-only mark
        // does until it is cleared.
        EXPECT_EQ(Exists(f + "readonly.txt"), !clearAttributes);
        EXPECT_TRUE(Exists(f + "other.dat"));
        EXPECT_TRUE(Exists(f + "sub.txt")) << "folders are not deleted";
        EXPECT_FALSE(DeleteFiles(f + "*.none", clearAttributes));
        EXPECT_FALSE(DeleteFiles(f + "sub.*", clearAttributes)) << "only folders found";
    }
}

TEST(RemoveTree, NestedTreeReadOnlyFilesAndHiddenFolders) {
    TreeFolder folder;
    const std::string tree = folder.Path() + "tree";
    EXPECT_FALSE(RemoveTree(tree, true)) << "a missing folder";
    EXPECT_FALSE(RemoveTree("", true));

    MakeFolder(tree);
    MakeFolder(tree + "\\a");
    MakeFolder(tree + "\\a\\b");
    MakeFile(tree + "\\a\\b\\file.txt");
    MakeFile(tree + "\\a\\readonly.txt", "x", FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(RemoveTree(tree, false));
    EXPECT_TRUE(Exists(tree + "\\a\\readonly.txt"));
    EXPECT_FALSE(Exists(tree + "\\a\\b")) << "what could go, went";
    EXPECT_TRUE(RemoveTree(tree, true));
    EXPECT_FALSE(Exists(tree));

    // Hidden and system folders are part of the tree: a record name such as
    // ".cache\x" (hidden under Wine) must not keep the kernel's folder.
    for (const bool clearAttributes : {false, true}) {
        MakeFolder(tree);
        MakeFolder(tree + "\\hidden", FILE_ATTRIBUTE_HIDDEN);
        MakeFile(tree + "\\hidden\\inside.txt");
        MakeFolder(tree + "\\system", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
        MakeFolder(tree + "\\.cache");
        MakeFile(tree + "\\.cache\\x.txt", "x", FILE_ATTRIBUTE_HIDDEN);
        MakeFolder(tree + "\\readonly", FILE_ATTRIBUTE_READONLY);
        MakeFile(tree + "\\file.txt");
        ASSERT_TRUE(GetFileAttributesA((tree + "\\.cache").c_str()) & FILE_ATTRIBUTE_HIDDEN)
            << "Wine shows a name that starts with a dot as hidden";
        EXPECT_TRUE(RemoveTree(tree, clearAttributes)) << clearAttributes;
        EXPECT_FALSE(Exists(tree)) << clearAttributes;
    }

    // A file is not a folder: it stays.
    MakeFile(folder.Path() + "plain.txt");
    EXPECT_FALSE(RemoveTree(folder.Path() + "plain.txt", true));
    EXPECT_TRUE(Exists(folder.Path() + "plain.txt"));
}

// The system's ANSI calls name paths of up to MAX_PATH - 1 characters: a folder of
// 257 is listed with its "\*" (259), and what it holds goes too.
TEST(RemoveTree, ReachesTheDeepestFolderThatCanBeMade) {
    TreeFolder folder;
    const std::string tree = folder.Path() + "deep";
    MakeFolder(tree);
    std::string deepest = tree;
    while (CreateDirectoryA((deepest + "\\d").c_str(), nullptr))
        deepest += "\\d";
    ASSERT_GE(deepest.size(), MAX_PATH - 13u) << "folders as deep as the system makes them";
    // And a file of the longest name there is in the deepest folder that can hold one.
    std::string holder = deepest;
    while (holder.size() > MAX_PATH - 3)
        holder.resize(holder.size() - 2);
    MakeFile(holder + "\\f");
    EXPECT_TRUE(RemoveTree(tree, false));
    EXPECT_FALSE(Exists(tree));
}

// Wine shows a host symbolic link to a folder as a folder with the reparse-point mark,
// as Windows shows a junction. A tree holding such a link, or one that is such a link
// itself, never loses the files at the other end.
TEST(RemoveTree, LinkedFolderIsNotEntered) {
    TreeFolder folder;
    const std::string outside = folder.Path() + "outside";
    const std::string tree = folder.Path() + "tree";
    MakeFolder(outside);
    MakeFile(outside + "\\precious.txt");
    MakeFile(outside + "\\readonly.txt", "x", FILE_ATTRIBUTE_READONLY);
    MakeFolder(tree);
    MakeFile(tree + "\\file.txt");
    {
        const hostlinks::FolderLink link(outside, tree + "\\link");
        if (!link.Made()) GTEST_SKIP() << "needs Wine to make a link";
        RemoveTree(tree, true);
        EXPECT_TRUE(Exists(outside + "\\precious.txt"));
        EXPECT_FALSE(Exists(tree + "\\file.txt"));
    }
    {
        const hostlinks::FolderLink link(outside, folder.Path() + "linked-tree");
        ASSERT_TRUE(link.Made());
        RemoveTree(folder.Path() + "linked-tree", true);
        EXPECT_TRUE(Exists(outside + "\\precious.txt")) << "the tree was a link";
        EXPECT_EQ(GetFileAttributesA((outside + "\\readonly.txt").c_str()) &
                      FILE_ATTRIBUTE_READONLY,
                  static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
}

TEST(DiskFree, AgreesWithTheSystemAndFallsBackToTheDriveRoot) {
    const std::string temp = TempDir(true);
    ULARGE_INTEGER available{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(temp.c_str(), &available, nullptr, nullptr));
    // Other programs write meanwhile: near enough is the same disk.
    const double tolerance = 512.0 * kMiB;
    const double system = static_cast<double>(available.QuadPart);
    EXPECT_NEAR(DiskFree(temp), system, tolerance);
    // The first three characters are the drive's root, such as "C:\". Nothing below it exists on
    // this path, so the answer has to come from the root, on the same disk.
    EXPECT_NEAR(DiskFree(temp.substr(0, 3) + "no_such_top_folder\\x\\y"), system, tolerance);
    EXPECT_NEAR(DiskFreeClassic(temp), system, tolerance);

    char missing = 0;
    const DWORD drives = GetLogicalDrives();
    // Bit 0 of the mask stands for A, so Y is bit 24. The loop goes down from Y to D and stops at
    // the first letter without a drive.
    for (char letter = 'Y'; letter > 'C' && !missing; --letter)
        if (!(drives & (1u << (letter - 'A')))) missing = letter;
    ASSERT_NE(missing, 0);
    // -1 keeps a drive that is not there apart from a full one, which would give 0.
    EXPECT_EQ(DiskFree(std::string(1, missing) + ":\\x"), -1);
    EXPECT_EQ(DiskFreeClassic(std::string(1, missing) + ":\\x"), -1);
    EXPECT_EQ(DiskFree(""), -1);
}

TEST(EjectCD, RefusesWhatIsNoCDDrive) {
    // A fixed drive with and without a folder, a drive that is no letter, an empty path and a
    // network path: a refusal must come for both the wrong kind of drive and a path that names
    // none.
    for (const char* path : {"C:\\", "c:\\windows", "1:\\x", "", "\\\\server\\share"})
        EXPECT_FALSE(EjectCD(path)) << path;
}
