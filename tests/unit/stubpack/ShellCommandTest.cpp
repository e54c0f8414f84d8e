// A finalize command run by the real /bin/sh: the path it is given arrives as exactly
// one argument, whatever it holds and wherever "%1" stands, and nothing in it runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SystemFiles.h"
#include "support/TextEdit.h"

namespace {

namespace fs = std::filesystem;

// The NUL-separated words a command wrote to `file`.
std::vector<std::string> WordsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        words.push_back(text.substr(start, end - start));
    return words;
}

} // namespace

TEST(RunCommand, ThePathIsOneArgumentAndNeverScriptText) {
    // Run in a folder whose own name would do harm as script text.
    const fs::path folder = fs::temp_directory_path() /
                            ("stubpack-sh-" + std::to_string(getpid())) / "$(touch PWNED) & b;'\"";
    fs::create_directories(folder);
    const std::string paths[] = {
        "/out/a;touch PWNED;b.exe",
        "/out/$(touch PWNED).exe",
        "/out/`touch PWNED`.exe",
        "/out/q\"; touch PWNED; \".exe",
        "/out/s'; touch PWNED; '.exe",
        "/out/a&touch PWNED&b|touch PWNED.exe",
        "/out/two  blanks\tand a tab.exe",
        "/out/$HOME ${PWD} ~ * ?[a].exe",
        "/out/back\\slash\\",
        "/out/line\ntouch PWNED\n.exe",
        "-n",
        "%1 $1 ${1} !! \\\"",
        "",
    };
    // The command as written; what it must write, "@" standing for the path.
    const struct {
        const char* command;
        std::vector<std::string> words;
    } forms[] = {
        {R"sh(printf '%s\0' "%1" > out)sh", {"@"}},
        {R"sh(printf '%s\0' %1 > out)sh", {"@"}},
        {R"sh(printf '%s\0' '%1' > out)sh", {"@"}},
        {R"sh(printf '%s\0' "%1.signed" '%1.old' %1.new > out)sh", {"@.signed", "@.old", "@.new"}},
        {R"sh(printf '%s\0' "a"%1'b' "c$(echo "d")%1" > out)sh", {"a@b", "cd@"}},
        {R"sh(printf '%s\0' "$(printf '%s|' "%1")" "`printf '%s|' %1`" > out)sh", {"@|", "@|"}},
        {R"sh(printf '%s\0' "$( (printf '%s' %1) )" > out)sh", {"@"}},
        {R"sh(x=%1; printf '%s\0' "$x" \%1 > out)sh", {"@", "@"}},
        {R"sh(printf '%s\0' "don't" '"%1"' > out)sh", {"don't", "\"@\""}},
    };
    for (const auto& form : forms) {
        for (const std::string& path : paths) {
            fs::remove(folder / "out");
            ASSERT_EQ(RunCommand(form.command, path, folder.string()), 0) << form.command;
            std::vector<std::string> expected;
            for (const std::string& word : form.words)
                expected.push_back(ReplaceAll(word, "@", path));
            EXPECT_EQ(WordsOf(folder / "out"), expected) << form.command << "\n" << path;
        }
    }
    // Nothing but the command's own file.
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(folder.parent_path()))
        made.push_back(fs::relative(entry.path(), folder.parent_path()).string());
    EXPECT_EQ(made, (std::vector<std::string>{folder.filename().string(),
                                              (folder.filename() / "out").string()}));
    fs::remove_all(folder.parent_path());
}

TEST(RunCommand, ExitCodesAndTheFolderOfTheCommand) {
    const fs::path folder =
        fs::temp_directory_path() / ("stubpack-sh-cd-" + std::to_string(getpid()));
    fs::create_directories(folder);
    EXPECT_EQ(RunCommand("exit 7", "x", ""), 7);
    EXPECT_EQ(RunCommand("pwd > here", "x", folder.string()), 0);
    std::ifstream here(folder / "here");
    std::string line;
    std::getline(here, line);
    EXPECT_EQ(fs::path(line), fs::canonical(folder));
    // A folder that cannot be entered runs nothing.
    EXPECT_NE(RunCommand("touch ran", "x", (folder / "missing").string()), 0);
    EXPECT_FALSE(fs::exists(folder / "missing" / "ran"));
    EXPECT_FALSE(fs::exists("ran"));
    fs::remove_all(folder);
}
