// Project files: what they set, where their paths lead, how they fail, and how the
// command line overrides them.
#include <gtest/gtest.h>

#include <set>

#include "Options.h"
#include "ProjectFile.h"
#include "Tokens.h"
#include "package/Token.h"

namespace {

// Parses a text that must be accepted. The path names no file made by these tests: it shows up in
// the folder put before relative paths and in the positions that Where reports. The check is
// EXPECT because gtest's fatal assertions cannot be used in a function that returns a value.
Options Parsed(const std::string& text, const std::string& path = "proj/setup.ini") {
    Options options;
    const Outcome error = ParseProjectFile(path, text, options);
    // An Outcome converts to true when it holds an error, so false means success, and the message
    // is touched just in the error case.
    EXPECT_FALSE(error) << (error ? error->message : "");
    return options;
}

// Parses arguments as the build command would get them, starting at index 2 behind the two
// inserted words.
Options CommandLine(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"stubpack", "build"});
    std::vector<OptionRule> rules;
    // The rules come from the project key table itself, so a key added there is accepted on this
    // command line as well.
    for (const ProjectKey& key : ProjectKeys())
        rules.push_back({key.option, "", key.takesValue});
    Options options;
    const Outcome error = options.Parse(arguments, 2, rules);
    EXPECT_FALSE(error) << (error ? error->message : "");
    return options;
}

} // namespace

TEST(ProjectFile, KeysBecomeOptionsWithPathsBesideTheFile) {
    // Line ends, letter case and indentation vary on purpose; the result must be the same options
    // as from a tidy file.
    const Options options = Parsed("\xEF\xBB\xBF; comment\r\n"
                                   "[Package]\r\n"
                                   "stub = ../kernel/stub.exe\r\n"
                                   "files=product\n"
                                   "output = C:\\dist\\Setup.exe\n"
                                   "  # indented comment\n"
                                   "engine = Setup.exe*/S /D=C:\\x y\n"
                                   "Activity-Bar = yes\n"
                                   "store = no\n"
                                   "[languages]\n"
                                   "lang = English.txt\n"
                                   "lang = /abs/German.txt\n"
                                   "[sign]\n"
                                   "finalize = sign \"%1\"\n");
    // The folder is put in front without resolving "..", so the result still contains it.
    EXPECT_EQ(options.Value("--stub"), "proj/../kernel/stub.exe");
    EXPECT_EQ(options.Value("--files"), "proj/product");
    // Only the first equals sign divides key from value, so the one in /D= stays. This value is
    // also not treated as a path and gets no folder in front.
    EXPECT_EQ(options.Value("--engine"), "Setup.exe*/S /D=C:\\x y");
    // For a switch, yes makes the option present, and no leaves Has false.
    EXPECT_TRUE(options.Has("--activity-bar"));
    EXPECT_FALSE(options.Has("--store"));
    // Repeated keys add up in file order, and an absolute path stays as written.
    EXPECT_EQ(options.Values("--lang"),
              (std::vector<std::string>{"proj/English.txt", "/abs/German.txt"}));
    EXPECT_EQ(options.Value("--finalize"), "sign \"%1\"");
    EXPECT_TRUE(options.FromProjectFile("--stub"));
    EXPECT_EQ(options.Where("--files"), "proj/setup.ini:4: [Package] files: ");
    // A project file in the current folder: its paths as written.
    EXPECT_EQ(Parsed("[package]\nfiles = product\n", "setup.ini").Value("--files"), "product");
}

TEST(ProjectFile, ErrorsNameFileLineAndKey) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[package]\nlevel = 9\nlevel = 10\n", "p.ini:3: [package] level: already set on line 2"},
        {"[package]\nstore = maybe\n", "p.ini:2: [package] store: yes or no, not \"maybe\""},
        {"[package]\ntoken = x\n", "p.ini:2: [package] token: unknown key (in [package]: stub"},
        {"[signing]\n", "p.ini:1: unknown section [signing] ([package], [configuration]"},
        {"stub = a\n", "p.ini:1: stub: before the first [section]"},
        {"[package]\njust words\n", "p.ini:2: expected KEY = VALUE, found \"just words\""},
        {"[package\n", "p.ini:1: expected [section]"},
        {"[package]\nstub =\n", "p.ini:2: [package] stub: no path given"},
    };
    for (const auto& c : cases) {
        Options options;
        const Outcome error = ParseProjectFile("p.ini", c.text, options);
        // ASSERT and not EXPECT, because the lines below dereference the error.
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->status, kExitUsage);
        // rfind from position 0 matches at the very start or not at all, so this is a prefix test.
        // The lists of known keys and sections may grow behind the prefix without touching the
        // table.
        EXPECT_EQ(error->message.rfind(c.message, 0), 0u) << error->message;
    }
}

TEST(ProjectFile, CommandLineOverridesTheFile) {
    const Options project = Parsed("[package]\n"
                                   "level = 12\n"
                                   "activity-bar = yes\n"
                                   "store = yes\n"
                                   "[languages]\n"
                                   "lang = a.txt\n"
                                   "lang = b.txt\n");
    // The =no form has to be remembered as a setting of its own; were it just dropped, the file's
    // yes would come through in Underlay.
    Options options = CommandLine({"--level", "3", "--activity-bar=no", "--lang", "c.txt"});
    // Underlay fills in what the command line left unset, so it has to run after the command line
    // is parsed.
    options.Underlay(project);
    EXPECT_EQ(options.Value("--level"), "3");
    // Where follows the value that won: the option name here, but a file position for --store
    // below.
    EXPECT_EQ(options.Where("--level"), "--level: ");
    EXPECT_FALSE(options.Has("--activity-bar")); // switched off on the command line
    EXPECT_TRUE(options.Has("--store"));         // from the file
    EXPECT_EQ(options.Where("--store"), "proj/setup.ini:4: [package] store: ");
    // A repeatable option is replaced as a whole.
    EXPECT_EQ(options.Values("--lang"), std::vector<std::string>{"c.txt"});
}

// Parsed also fails if a line of the example is rejected. With a path that has no folder, the
// values come back just as the example spells them.
TEST(ProjectFile, ExampleReadsBack) {
    const Options options = Parsed(ExampleProjectFile(), "setup.ini");
    EXPECT_EQ(options.Value("--stub"), "stub.exe");
    EXPECT_EQ(options.Value("--files"), "product");
    EXPECT_EQ(options.Value("--output"), "Setup.exe");
    EXPECT_TRUE(options.Has("--reproducible"));
    EXPECT_FALSE(options.Has("--finalize")); // the signing lines are examples only
}

TEST(ProjectFile, EveryKeyIsABuildOptionInOneSection) {
    std::set<std::string> names;
    for (const ProjectKey& key : ProjectKeys()) {
        EXPECT_EQ(std::string(key.option).rfind("--", 0), 0u) << key.option;
        // insert reports false for an option already seen, so a key listed twice fails, whether in
        // one section or in two.
        EXPECT_TRUE(names.insert(key.option).second) << key.option << " twice";
        // A path has to come from a value, so a key marked as a path must also take one.
        EXPECT_FALSE(key.isPath && !key.takesValue) << key.option;
    }
}

// The first argument takes part in the stored form, so one token is stored differently for
// "package" and "web". Unscrambling needs the stored text alone, whichever of them it was made
// for.
TEST(Tokens, StoredFormFollowsFromTheTokenAlone) {
    for (const char* token : {"", "t", "example-product", "0123456789abcdef"}) {
        const std::string stored = StoredToken("package", token);
        EXPECT_EQ(stored, StoredToken("package", token)) << token;
        EXPECT_EQ(UnscrambleToken(stored), token);
        EXPECT_NE(stored, StoredToken("web", token)) << token;
    }
    EXPECT_NE(StoredToken("web", "a"), StoredToken("web", "b"));
}

TEST(Tokens, DerivedTokensDependOnEveryInputByte) {
    Sha256::Digest inputs{};
    const std::string first = DerivedToken("package", inputs);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(first, DerivedToken("package", inputs));
    EXPECT_NE(first, DerivedToken("web", inputs));
    for (size_t i = 0; i < inputs.size(); ++i) {
        Sha256::Digest changed = inputs;
        // Flips the lowest bit of one byte in a fresh copy, so each round differs from the first
        // input in a single place and a byte that was ignored would show up by its index.
        changed[i] ^= 1;
        EXPECT_NE(DerivedToken("package", changed), first) << i;
    }
    // Unlike a derived token, a random one must differ from call to call.
    EXPECT_NE(RandomToken(), RandomToken());
}

TEST(ProjectFile, QuotesAroundAWholeValueGoExceptInACommand) {
    const struct {
        const char* written;
        const char* taken;
    } cases[] = {
        {"\"My App Setup.exe\"", "My App Setup.exe"},
        {"'Setup.exe'", "Setup.exe"},
        {"\"\"", ""},
        {"\"a\" \"b\"", "\"a\" \"b\""}, // two quoted words, not one value
        {"\"half", "\"half"},
        {"\"mixed'", "\"mixed'"},
        {"\"", "\""},
        {"it's \"x\"", "it's \"x\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutEnclosingQuotes(c.written), c.taken) << c.written;
    const Options options = Parsed("[package]\noutput = \"dist/My App.exe\"\n"
                                   "engine = \"Setup.exe*/D=x\"\n"
                                   "[sign]\nfinalize = \"C:\\Tools\\sign.exe\" \"%1\"\n");
    EXPECT_EQ(options.Value("--output"), "proj/dist/My App.exe");
    EXPECT_EQ(options.Value("--engine"), "Setup.exe*/D=x");
    EXPECT_EQ(options.Value("--finalize"), "\"C:\\Tools\\sign.exe\" \"%1\"");
}

TEST(ProjectFile, AnEmptyTokenIsRefusedWithItsLine) {
    for (const char* text : {"[configuration]\ntoken =\n", "[web]\nweb-token = \"\"\n"}) {
        Options options;
        const Outcome error = ParseProjectFile("p.ini", text, options);
        ASSERT_TRUE(error) << text;
        EXPECT_NE(error->message.find("p.ini:2: "), std::string::npos) << error->message;
        EXPECT_NE(error->message.find("token: empty"), std::string::npos) << error->message;
        EXPECT_EQ(error->status, kExitUsage);
    }
}
