/*
 * Checks the SHA-256 of files and its comparison with a pinned digest. The tests put files into a
 * scratch folder, ask FileSha256Hex for the digest text and FileMatchesPin for the verdict, and
 * expect the two to agree. A failure has to clear the output and match no pin, whether the file
 * cannot be read or CNG cannot be used. The last test swaps the CNG library for the whole process,
 * so the guard that puts it back matters to whatever runs later.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "CngLibraryOverride.h"
#include "ProcessKit.h"
#include "support/win/FileDigest.h"
#include "support/win/FileIO.h"
#include "support/win/Handles.h"

namespace {

// Bytes that differ from place to place; the digests below are of this sequence.
std::string Pattern(size_t size) {
    // The fixed start value gives the same bytes in each run. A change to it, to the constants or
    // to the shift invalidates the digests listed for this data. The top byte is taken because the
    // low bits of such a generator repeat after short cycles.
    std::string data(size, '\0');
    uint32_t state = 12345;
    for (char& c : data) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return data;
}

const char kAbcDigest[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

} // namespace

TEST(FileDigest, KnownDigestsAcrossPieceBoundaries) {
    ScratchFolder folder;
    // The sizes sit on the edges: nothing, 3 bytes, 56 bytes, whose padding no longer fits the
    // first 64-byte block, then 65536, 65537 and 3145851 bytes for reading in pieces.
    struct Case {
        const char* name;
        std::string content;
        const char* digest;
    } cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", kAbcDigest},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"one piece", Pattern(65536),
         "ce32f0a59607d888e101d6ce4fef9e4a0dd258d00dec72e5c79dbd082f14a5e5"},
        {"a piece and a byte", Pattern(65537),
         "842aa9af079f89e4d1f30354afdd9309643ce582f05be118e64e61bf3ac4b20e"},
        {"some MiB", Pattern(3 * 1048576 + 123),
         "ce4df765b7b6cb6c7e4756b98c1d8cf66ea54766471f8fe77f240b609fb4077a"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Path() + c.name + ".bin";
        ASSERT_TRUE(WriteFileText(path, c.content)) << c.name;
        // A value left from before shows whether the call really sets its output.
        std::string hex = "stale";
        EXPECT_TRUE(FileSha256Hex(path, hex)) << c.name;
        EXPECT_EQ(hex, c.digest) << c.name;
        EXPECT_TRUE(FileMatchesPin(path, c.digest)) << c.name;
    }
}

TEST(FileDigest, OnlyTheExactLowerCasePinMatches) {
    ScratchFolder folder;
    const std::string path = folder.Path() + "abc.bin";
    ASSERT_TRUE(WriteFileText(path, "abc"));
    const std::string right = kAbcDigest;
    // Near misses, such as the right digest in upper case, with a blank at either end, or with 63
    // or 65 digits. A comparison that trims, ignores case or looks at a prefix would accept one of
    // them.
    const std::string wrong[] = {
        "",
        "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
        right + " ",
        " " + right,
        right.substr(0, 63),
        right + "0",
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", // of ""
        "not a digest",
    };
    EXPECT_TRUE(FileMatchesPin(path, right));
    for (const std::string& pin : wrong)
        EXPECT_FALSE(FileMatchesPin(path, pin)) << '"' << pin << '"';
}

TEST(FileDigest, ReadsAFileThatAnotherHandleHoldsOpenForWriting) {
    ScratchFolder folder;
    const std::string path = folder.Path() + "held.bin";
    ASSERT_TRUE(WriteFileText(path, "abc"));
    // As a download still held by the program that wrote it.
    FileHandle held(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    std::string hex;
    // The holder has write access, so the digest's own open must share writing too, or Windows
    // refuses it.
    EXPECT_TRUE(FileSha256Hex(path, hex));
    EXPECT_EQ(hex, kAbcDigest);
}

TEST(FileDigest, NothingToReadMatchesNoPin) {
    ScratchFolder folder;
    const std::string paths[] = {folder.Path() + "missing.bin", folder.Path(),
                                 folder.Path() + "no folder\\x.bin"};
    for (const std::string& path : paths) {
        std::string hex = "stale";
        EXPECT_FALSE(FileSha256Hex(path, hex)) << path;
        EXPECT_EQ(hex, "") << path;
        // The empty pin equals the empty text that a failure leaves, so the verdict must rest on
        // the read having worked, not on comparing the texts alone.
        EXPECT_FALSE(FileMatchesPin(path, "")) << path;
    }
}

TEST(FileDigest, FailsClosedWithoutCng) {
    ScratchFolder folder;
    const std::string path = folder.Path() + "abc.bin";
    ASSERT_TRUE(WriteFileText(path, "abc"));
    // A library that is not there, and one that loads but has no CNG functions.
    for (const char* library : {"no-such-cng-library.dll", "kernel32.dll"}) {
        // Lives for one turn of the loop, so bcrypt.dll is back in place before the check after
        // the loop.
        CngLibraryOverride override(library);
        std::string hex = "stale";
        EXPECT_FALSE(FileSha256Hex(path, hex)) << library;
        EXPECT_EQ(hex, "") << library;
        EXPECT_FALSE(FileMatchesPin(path, kAbcDigest)) << library;
    }
    // And with CNG back, the same file matches.
    EXPECT_TRUE(FileMatchesPin(path, kAbcDigest));
}
