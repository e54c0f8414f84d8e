// stubpack inform writes what the agent reads: its files parsed back with the agent's
// own ParseInformFile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "agent/InformFile.h"
#include "support/Scramble.h"

namespace {

namespace fs = std::filesystem;

// Runs the inform command in-process and checks the files it leaves on disk. Each test gets a
// directory of its own, builds its arguments with Path, calls Run for the exit status, and then
// looks at the output through Read and ParseInformFile. SetUp and TearDown create and delete the
// directory around each test, so a test may rely on its files not existing until it writes them.
class InformCommand : public ::testing::Test {
  protected:
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, so TearDown has to delete the directory before the next SetUp takes it
    // again.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("stubpack-inform-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // Takes the arguments by value because the two leading words are inserted into them. The 2
    // tells RunInform to begin behind "stubpack inform"; what comes back is the command's exit
    // status.
    static int Run(Arguments arguments) {
        arguments.insert(arguments.begin(), {"stubpack", "inform"});
        return RunInform(arguments, 2);
    }

    // Binary mode keeps CR LF and high bytes as they are. A file that cannot be opened reads as an
    // empty string, so callers check the status of the run first.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the command under test opens it.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path dir_;
};

TEST_F(InformCommand, PlainAndScrambledFilesParseBack) {
    // The body mixes separators, a CR LF, bytes that are not valid UTF-8 and a closing NUL. The
    // NUL is added as a string of length one, since a plain literal would end in front of it.
    const std::string body = "New version 5.<P>|Get it|\r\n\xe9\xff" + std::string(1, '\0');
    Write(Path("body.txt"), body);
    const std::string token = "0123456789abcdef";
    for (bool scrambled : {false, true}) {
        const std::string out = Path(scrambled ? "scrambled.txt" : "plain.txt");
        Arguments arguments = {out, "--body", Path("body.txt"), "--token", token};
        if (scrambled) arguments.push_back("--scrambled");
        ASSERT_EQ(Run(arguments), 0);
        const std::string content = Read(out);
        // True on the left when the content begins with the marker, so the marker must be there
        // with --scrambled and missing without it.
        EXPECT_EQ(content.compare(0, kScrambleMarker.size(), kScrambleMarker) == 0, scrambled);
        const InformFile parsed = ParseInformFile(content);
        EXPECT_EQ(parsed.token, token) << scrambled;
        EXPECT_EQ(parsed.body, body) << scrambled;
        // The same inputs give the same bytes: a notice can be made again alike.
        ASSERT_EQ(Run([&] {
                      // A copy with just the output path exchanged; element 0 is the path because
                      // out was put first.
                      Arguments again = arguments;
                      again[0] = Path("again.txt");
                      return again;
                  }()),
                  0);
        EXPECT_EQ(Read(Path("again.txt")), content);
        // The second pass writes to the same name again, and without --force an existing file
        // would make that run fail with status 2.
        fs::remove(Path("again.txt"));
    }
    // --text gives the body directly, an empty one too.
    ASSERT_EQ(Run({Path("text.txt"), "--text", "", "--token", "t"}), 0);
    EXPECT_EQ(ParseInformFile(Read(Path("text.txt"))).body, "");
    EXPECT_EQ(ParseInformFile(Read(Path("text.txt"))).token, "t");
}

// The refused run must return 2 and also leave the old bytes, so both are checked before the same
// path is tried again with --force.
TEST_F(InformCommand, NeverOverAFileWithoutForce) {
    const std::string out = Path("notice.txt");
    Write(out, "published");
    EXPECT_EQ(Run({out, "--text", "new", "--token", "t"}), 2);
    EXPECT_EQ(Read(out), "published");
    EXPECT_EQ(Run({out, "--text", "new", "--token", "t", "--force"}), 0);
    EXPECT_EQ(ParseInformFile(Read(out)).body, "new");
}

TEST_F(InformCommand, UsageErrorsWriteNothing) {
    const std::string out = Path("out.txt");
    const Arguments cases[] = {
        {out, "--token", "t"},                                     // no body
        {out, "--text", "a", "--body", Path("b"), "--token", "t"}, // two bodies
        {out, "--text", "a"},                                      // no token
        {out, "--text", "a", "--token", "t", "--from", Path("s")}, // two tokens
        {out, "--text", "a", "--token", ""},                       // empty token
        {out, "--body", Path("missing.txt"), "--token", "t"},      // unreadable body
        {out, "--text", "a", "--from", Path("missing.exe")},       // unreadable setup
        {"--text", "a", "--token", "t"},                           // no output
        {out, Path("second"), "--text", "a", "--token", "t"},      // two outputs
    };
    // No row creates the output, so testing for it after each run shows which row wrote something.
    for (const Arguments& arguments : cases) {
        EXPECT_EQ(Run(arguments), 2) << arguments.size();
        EXPECT_FALSE(fs::exists(out));
    }
    // A file that is not a setup file of stubpack: no token to take.
    Write(Path("plain.exe"), "MZ not a package");
    // Status 1 instead of 2: the arguments are well formed and the file can be read, but its
    // content yields no token. A setup file that does not exist, as in the table above, is still a
    // usage error.
    EXPECT_EQ(Run({out, "--text", "a", "--from", Path("plain.exe")}), 1);
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
