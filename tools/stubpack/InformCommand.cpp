// stubpack inform: the INFORM file of a notice, carrying the token that the agents of
// a product check.
#include <cstdio>

#include "Commands.h"
#include "Options.h"
#include "OutputFile.h"
#include "PackageReader.h"
#include "SystemFiles.h"
#include "Tokens.h"
#include "WholeFile.h"
#include "agent/InformFile.h"

namespace {

Outcome Inform(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first,
                                   {{"--body", "", true},
                                    {"--text", "", true},
                                    {"--token", "", true},
                                    {"--from", "", true},
                                    {"--scrambled", "", false},
                                    {"--force", "", false}}))
        return error;
    if (options.Positionals().size() != 1)
        return UsageError("inform: give one file to write (stubpack inform OUT --body FILE "
                          "--from SETUP.exe)");
    if (options.Has("--body") == options.Has("--text"))
        return UsageError("inform: give the message as --body FILE or as --text TEXT, not both");
    if (options.Has("--token") == options.Has("--from"))
        return UsageError("inform: give the token as --token TEXT or as --from SETUP.exe, not "
                          "both");
    const std::string& path = options.Positionals()[0];

    std::string body = options.Value("--text");
    if (options.Has("--body") && !ReadWholeFile(options.Value("--body"), body))
        return UsageError(options.Value("--body") + ": cannot read");
    std::string token = options.Value("--token");
    if (options.Has("--from"))
        if (auto error = PackageTokenOf(options.Value("--from"), token)) return error;
    if (token.empty()) return UsageError("inform: the token is empty; no agent has that token");

    // A notice already published is never replaced by accident.
    if (!options.Has("--force") && FileExists(path))
        return UsageError(path + ": already there; nothing written (--force replaces it)");
    const bool scrambled = options.Has("--scrambled");
    const std::string content = ComposeInformFile(
        token, body, scrambled, TokenFill("inform", token, InformFillSize(token.size())));
    OutputFile out;
    if (auto error = out.Open(path)) return error;
    if (auto error = out.Write(content)) return error;
    if (auto error = out.Commit()) return error;
    std::printf("%s: a notice of %zu bytes%s; name it in the INFO file as NameOfInformFile, "
                "with SizeOfInformFile=%zu\n",
                path.c_str(), body.size(), scrambled ? ", scrambled" : "", content.size());
    return std::nullopt;
}

} // namespace

int RunInform(const Arguments& arguments, size_t first) {
    if (auto error = Inform(arguments, first)) return Report(*error);
    return 0;
}
