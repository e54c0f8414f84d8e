/*
 * Checks how debug statements are cut into messages, delivered to a viewer window and copied to a
 * file. A viewer program runs hidden and logs each message as a line with the source number, a tab
 * and the escaped text; the tests read that log back, keep their own source and compare the
 * unescaped messages in order. The viewer has to be up before the first statement, as its helper
 * object also sets the source number that the log is filtered by. Two tests do without it: one
 * checks that sending to nobody costs little, the other how the window message is registered.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ProcessKit.h"
#include "support/win/DebugOutput.h"
#include "support/win/FileIO.h"

namespace {

// One message as the viewer recorded it.
struct Received {
    unsigned source;
    std::string text;
    bool operator==(const Received&) const = default;
};

// Lets GoogleTest print a message readably when two lists differ, instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Received& message) {
    return out << message.source << ":\"" << message.text << "\"";
}

// Undoes the escaping of the viewer's log. After a backslash, r and n give the control characters,
// x with two hex digits gives that byte ("\x41" becomes "A"), and any other character stands for
// itself, so a doubled backslash becomes one. A backslash at the very end is kept.
std::string Unescaped(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char code = text[++i];
        if (code == 'r')
            plain += '\r';
        else if (code == 'n')
            plain += '\n';
        else if (code == 'x' && i + 2 < text.size()) {
            // `i` stands on the x, so the digits are the two characters after it; moving on by 2
            // leaves the loop's own step to pass the last digit.
            plain += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            plain += code;
    }
    return plain;
}

// The test kit's debug viewer, hidden, recording into a file of its own; closed at
// the end. Messages from other sources than the tests' own are left out, as other
// programs of the run may trace too.
class DebugViewer {
  public:
    static constexpr uint16_t kSource = 4711;

    explicit DebugViewer(const ScratchFolder& folder)
        : log_(folder.Path() + "viewer.txt"),
          program_(TestKitProgram("debugviewer.exe"), "--hidden --log \"" + log_ + "\"") {
        // Another test's viewer may still be closing: only this one must answer.
        window_ = nullptr;
        // A window counts only if it belongs to the process started here. The wait also stops when
        // that process has ended, so a viewer that fails at once does not use up the whole time;
        // Running() is then false.
        WaitUntil([&] {
            HWND found = FindWindowA(kDebugViewerClass, nullptr);
            DWORD owner = 0;
            if (found) GetWindowThreadProcessId(found, &owner);
            if (owner == program_.Id()) window_ = found;
            return window_ != nullptr || program_.HasEnded();
        });
        SetDebugSource(kSource);
    }
    ~DebugViewer() {
        // Posting returns at once, so the exit is waited for next; the viewer is then gone before
        // the folder with its log is removed.
        if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
        program_.WaitExitCode();
        SetDebugSource(1);
    }

    bool Running() const { return window_ != nullptr; }

    std::vector<Received> Messages() const {
        std::vector<Received> messages;
        const std::string records = ReadFilePart(log_);
        size_t start = 0;
        // Takes only records that end in a newline, so one still being written is left out. Line
        // ends inside a message are escaped in the log and do not split a record.
        for (size_t end; (end = records.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string record = records.substr(start, end - start);
            const size_t tab = record.find('\t');
            const unsigned source = static_cast<unsigned>(std::stoul(record.substr(0, tab)));
            if (source == kSource) messages.push_back({source, Unescaped(record.substr(tab + 1))});
        }
        return messages;
    }

  private:
    // Must stay declared before `program_`: members are initialized in this order, and the
    // program's command line contains this path.
    std::string log_;
    RunningProgram program_;
    HWND window_ = nullptr;
};

class DebugOutputTest : public ::testing::Test {
  protected:
    // Belongs to the fixture and so outlives the viewer, a local of each test body that writes its
    // log in here.
    ScratchFolder folder_;
};

} // namespace

TEST_F(DebugOutputTest, LongStatementArrivesInPiecesOfTheBufferSize) {
    DebugViewer viewer(folder_);
    ASSERT_TRUE(viewer.Running());
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>('a' + i % 26);
    DebugOutput() << text << EndLine;
    // 300 letters make pieces of 128, 128 and 44; the line end joins the last one, which is then
    // 46 long.
    const std::vector<Received> expected = {
        {DebugViewer::kSource, text.substr(0, 128)},
        {DebugViewer::kSource, text.substr(128, 128)},
        {DebugViewer::kSource, text.substr(256) + "\r\n"},
    };
    EXPECT_EQ(viewer.Messages(), expected);
    // The viewer has read each atom before the send returned; none is left behind.
    EXPECT_EQ(GlobalFindAtomA(text.substr(0, 128).c_str()), 0);
}

TEST_F(DebugOutputTest, StatementsAndWhatTheyWrite) {
    DebugViewer viewer(folder_);
    ASSERT_TRUE(viewer.Running());
    // The length is given because the constructor would otherwise stop at the NUL itself. The
    // message arrives as "ab": the line end written after the NUL is lost with the rest.
    const std::string withNul("ab\0cd", 5);
    DebugOutput() << 1234u << " text " << -56 << ' ' << true << '/' << false << EndLine;
    DebugOutput() << static_cast<unsigned long long>(18446744073709551615ull) << ' '
                  << static_cast<long long>(-9223372036854775807ll - 1) << ' '
                  << static_cast<DWORD>(4294967295u) << ' ' << 0 << EndLine;
    // Each EndLine closes a message, so this one statement arrives as two.
    DebugOutput() << "first" << EndLine << "second" << EndLine;
    DebugOutput() << "no line end";
    DebugOutput() << withNul << EndLine;
    DebugOutput() << std::string(126, 'x') << EndLine; // exactly one buffer
    // 127 letters and "\r" fill the 128 of the first message, which leaves "\n" to arrive alone.
    DebugOutput() << std::string(127, 'y') << EndLine; // the line end splits
    const unsigned s = DebugViewer::kSource;
    const std::vector<Received> expected = {
        {s, "1234 text -56 TRUE/FALSE\r\n"},
        {s, "18446744073709551615 -9223372036854775808 4294967295 0\r\n"},
        {s, "first\r\n"},
        {s, "second\r\n"},
        {s, "no line end"},
        {s, "ab"}, // the text of a message ends at a NUL
        {s, std::string(126, 'x') + "\r\n"},
        {s, std::string(127, 'y') + "\r"},
        {s, "\n"},
    };
    EXPECT_EQ(viewer.Messages(), expected);
}

TEST_F(DebugOutputTest, FormattedStatementIsOneStatement) {
    DebugViewer viewer(folder_);
    ASSERT_TRUE(viewer.Running());
    // The finished line has 19 + 140 + 8 = 167 characters, so it arrives as 128 and 39.
    const std::string path(140, 'p'); // longer than the buffer: sent in two pieces
    DebugPrintf("%lu EjectCD(%s)=%s\r\n", static_cast<DWORD>(4294967295u), path.c_str(), "TRUE");
    DebugPrintf("FileLen=%lld\r\n", -9223372036854775807ll - 1);
    DebugPrintf("no line end %d", 7);
    const std::string line = "4294967295 EjectCD(" + path + ")=TRUE\r\n";
    const unsigned s = DebugViewer::kSource;
    const std::vector<Received> expected = {
        {s, line.substr(0, 128)},
        {s, line.substr(128)},
        {s, "FileLen=-9223372036854775808\r\n"},
        {s, "no line end 7"},
    };
    EXPECT_EQ(viewer.Messages(), expected);
}

TEST_F(DebugOutputTest, SendDebugTextSendsOneText) {
    DebugViewer viewer(folder_);
    ASSERT_TRUE(viewer.Running());
    SendDebugText("as it is");
    // Twice the statement buffer nearly, yet it must arrive whole: this call does not cut at 128.
    // 255 is also the longest name a global atom can have.
    SendDebugText(std::string(255, 'z'));
    EXPECT_EQ(viewer.Messages(),
              (std::vector<Received>{{DebugViewer::kSource, "as it is"},
                                     {DebugViewer::kSource, std::string(255, 'z')}}));
}

TEST_F(DebugOutputTest, CopyGoesToTheEndOfTheFileAsSent) {
    DebugViewer viewer(folder_);
    ASSERT_TRUE(viewer.Running());
    const std::string path = folder_.Path() + "trace.log";
    ASSERT_TRUE(WriteFileText(path, "earlier\r\n"));
    CopyDebugOutputTo(path);
    const std::string line(140, 'p'); // sent in two pieces: one line in the file
    DebugPrintf("%s\r\n", line.c_str());
    // Another writer meanwhile (a relaunched copy, an engine given the same file).
    const HANDLE other =
        CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(other, "other\r\n", 7, &written, nullptr);
    CloseHandle(other);
    DebugOutput() << "last" << EndLine;
    CopyDebugOutputTo("");
    DebugOutput() << "not copied" << EndLine;
    EXPECT_EQ(ReadFilePart(path), "earlier\r\n" + line + "\r\nother\r\nlast\r\n");
    // The viewer gets what it always got.
    EXPECT_EQ(viewer.Messages().size(), 4u);
}

TEST_F(DebugOutputTest, FileThatCannotBeMadeCopiesNothingAndStopsNothing) {
    DebugViewer viewer(folder_);
    ASSERT_TRUE(viewer.Running());
    const std::string folder = folder_.Path() + "no such folder";
    CopyDebugOutputTo(folder + "\\trace.log");
    DebugOutput() << "still sent" << EndLine;
    EXPECT_EQ(viewer.Messages(), (std::vector<Received>{{DebugViewer::kSource, "still sent\r\n"}}));
    // The missing folder must not be created for the sake of the copy.
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DebugOutputTest, WithoutViewerNothingIsSentAndNothingWaits) {
    ASSERT_TRUE(WaitUntil([] { return FindWindowA(kDebugViewerClass, nullptr) == nullptr; }))
        << "a viewer of another test is still running";
    // The tag makes the text unique, so the atom looked up at the end cannot come from another
    // program or run.
    const std::string text = "unsent " + UniqueTag();
    const DWORD start = GetTickCount();
    for (int i = 0; i < 1000; ++i)
        DebugOutput() << text << ' ' << i << EndLine;
    // The unsigned difference stays right even if the tick count wraps meanwhile. The limit allows
    // 10 ms a statement on average, so a wait for an absent viewer would show.
    EXPECT_LT(GetTickCount() - start, 10000u);
    EXPECT_EQ(GlobalFindAtomA((text + " 999\r\n").c_str()), 0);
}

TEST(DebugOutput, MessageIsRegisteredByName) {
    EXPECT_EQ(DebugMessage(), RegisterWindowMessageA(".Z_DebugMsg."));
    // Registered messages lie in 0xC000 to 0xFFFF and a failed registration gives 0, so this also
    // catches two failures that would compare equal above.
    EXPECT_GE(DebugMessage(), 0xC000u);
}
