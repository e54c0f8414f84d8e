// stubpack init: a commented example project file to start from.
#include <cstdio>

#include "Commands.h"
#include "Options.h"
#include "OutputFile.h"
#include "ProjectFile.h"
#include "SystemFiles.h"

namespace {

Outcome Init(const Arguments& arguments, size_t first) {
    Options options;
    // The empty rule list makes --force an unknown option here, so a caller cannot ask for an
    // overwrite.
    if (auto error = options.Parse(arguments, first, {})) return error;
    if (options.Positionals().size() > 1) return UsageError("init: give one file name at most");
    const std::string path = options.Positionals().empty() ? "setup.ini" : options.Positionals()[0];
    // An author's project file is never overwritten.
    if (FileExists(path)) return UsageError(path + ": already there; nothing written");
    // Commit comes only after the whole text was written; an error in Open or Write returns
    // without reaching it.
    OutputFile out;
    if (auto error = out.Open(path)) return error;
    if (auto error = out.Write(ExampleProjectFile())) return error;
    if (auto error = out.Commit()) return error;
    std::printf("%s: an example project; edit it, then: stubpack build %s\n", path.c_str(),
                path.c_str());
    return std::nullopt;
}

} // namespace

// An error ends with the status that Report gives for it, success with 0.
int RunInit(const Arguments& arguments, size_t first) {
    if (auto error = Init(arguments, first)) return Report(*error);
    return 0;
}
