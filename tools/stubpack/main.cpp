// stubpack: builds, inspects, checks and unpacks the setup files of the Stub kernel.
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "HelpTexts.h"
#include "SystemFiles.h"
#include "ToolError.h"
#include "ZlibEncoder.h"

#ifndef STUBPACK_VERSION
// Used when the build defines no version. A definition from outside must be a quoted string
// literal too, since --version prints it through %s.
#define STUBPACK_VERSION "0"
#endif

namespace {

#if defined(_WIN64)
const char kPlatform[] = "Windows x86_64";
#elif defined(_WIN32)
const char kPlatform[] = "Windows x86";
#elif defined(__x86_64__)
const char kPlatform[] = "Linux x86_64";
#else
const char kPlatform[] = "Linux";
#endif

} // namespace

int main(int argc, char** argv) {
    UseSystemLibrariesOnly();
    PrepareConsole();
    const Arguments arguments = ProgramArguments(argc, argv);
    if (arguments.size() < 2) {
        PrintOverview();
        return kExitUsage;
    }
    const std::string& command = arguments[1];
    if (command == "--help" || command == "-h") {
        PrintOverview();
        return 0;
    }
    if (command == "help") {
        if (arguments.size() < 3) {
            PrintOverview();
            return 0;
        }
        if (PrintHelp(arguments[2])) return 0;
        return Report(
            UsageError("help: no command \"" + arguments[2] + "\" (stubpack --help lists them)"));
    }
    if (command == "--version" || command == "version") {
        std::printf("stubpack %s (%s, compresses with %s %s)\n", STUBPACK_VERSION, kPlatform,
                    ZlibEncoder::Library(), ZlibEncoder::LibraryVersion());
        return 0;
    }
    // "stubpack build --help": the command's own help, wherever among its options.
    if (HasHelp(command))
        for (size_t i = 2; i < arguments.size(); ++i)
            if (arguments[i] == "--help" || arguments[i] == "-h") {
                PrintHelp(command);
                return 0;
            }
    if (command == "build") return RunBuild(arguments, 2);
    if (command == "init") return RunInit(arguments, 2);
    if (command == "info") return RunInfo(arguments, 2);
    if (command == "list") return RunList(arguments, 2);
    if (command == "verify") return RunVerify(arguments, 2);
    if (command == "extract") return RunExtract(arguments, 2);
    if (command == "keygen") return RunKeygen(arguments, 2);
    if (command == "sign-info") return RunSignInfo(arguments, 2);
    if (command == "inform") return RunInform(arguments, 2);
    if (command == "winget") return RunWinget(arguments, 2);
    if (command == "agent-settings") return RunAgentSettings(arguments, 2);
    if (command == "publish") return RunPublish(arguments, 2);
    return Report(UsageError("unknown command \"" + command + "\" (see stubpack --help)"));
}
