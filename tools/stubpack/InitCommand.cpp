// stubpack init: a commented project file and a language file with every text, to
// start from.
#include <cstdio>

#include "Commands.h"
#include "LanguageKeys.h"
#include "Options.h"
#include "OutputFile.h"
#include "PathNames.h"
#include "ProjectFile.h"
#include "SystemFiles.h"

namespace {

constexpr char kLanguageFileName[] = "English.txt";
constexpr char kDefaultProductName[] = "My Product";

Outcome Init(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first, {{"--name", "", true}})) return error;
    if (options.Positionals().size() > 1) return UsageError("init: give one file name at most");
    const std::string project =
        options.Positionals().empty() ? "setup.ini" : options.Positionals()[0];
    const std::string language = JoinPath(FolderOf(project), kLanguageFileName);
    const std::string name = options.Value("--name", kDefaultProductName);
    if (name.find_first_of("\r\n") != std::string::npos)
        return UsageError("--name: one line of text");
    // An author's files are never overwritten; then nothing is written.
    for (const std::string& path : {project, language})
        if (FileExists(path)) return UsageError(path + ": already there; nothing written");
    OutputFile projectOut;
    OutputFile languageOut;
    if (auto error = projectOut.Open(project)) return error;
    if (auto error = projectOut.Write(ExampleProjectFile())) return error;
    if (auto error = languageOut.Open(language)) return error;
    if (auto error = languageOut.Write(ExampleLanguageFile(name))) return error;
    if (auto error = projectOut.Commit()) return error;
    if (auto error = languageOut.Commit()) return error;
    std::printf("%s: the project, and %s: the texts of %s's setup file; edit them, put the "
                "kernel beside them as stub.exe and the product's files into product/, "
                "then: stubpack build %s\n",
                project.c_str(), language.c_str(), name.c_str(), project.c_str());
    return std::nullopt;
}

} // namespace

// An error ends with the status that Report gives for it, success with 0.
int RunInit(const Arguments& arguments, size_t first) {
    if (auto error = Init(arguments, first)) return Report(*error);
    return 0;
}
