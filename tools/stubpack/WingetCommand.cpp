// stubpack winget: the installer entry of a winget manifest for a setup file, with the
// switches and exit codes of the kernel, so that an author need not find them out.
#include <cstdio>

#include "Commands.h"
#include "Options.h"
#include "PackageReader.h"
#include "ProgramFile.h"
#include "Sha256.h"
#include "support/TextSearch.h"

namespace {

// winget's architecture names for the kernel's machines.
std::string WingetArchitecture(uint16_t machine) {
    switch (KernelMachineOf(machine)) {
    case KernelMachine::kI686:
        return "x86";
    case KernelMachine::kX86_64:
        return "x64";
    case KernelMachine::kOther:
        break;
    }
    return {};
}

Outcome Winget(const Options& options) {
    if (options.Positionals().size() != 1) return UsageError("winget: give one setup file");
    const std::string& path = options.Positionals()[0];
    VolumeSet set;
    if (auto error = OpenVolumeSet(path, set)) return error;
    if (set.launcher || set.volumes.size() > 1)
        return UsageError(path + ": a volume set: winget downloads one file, and this one needs " +
                          "its volumes beside it; build the setup file without volumes");
    const ProgramHeaders program = ReadProgramHeaders(*set.volumes.front().file);
    const std::string architecture = WingetArchitecture(program.machine);
    if (architecture.empty())
        return UsageError(path + ": its kernel is no Windows program of a known machine");
    std::string sha256;
    if (auto error = Sha256OfFile(path, sha256)) return error;
    const std::string url = options.Value("--url");
    std::printf("# The installer entry of a winget manifest for %s (stubpack winget). The kernel\n"
                "# hands its own switches on to the setup engine: an engine that needs one of its\n"
                "# own to be silent gets it after \"*\" in the engine's name, or in the switches.\n"
                "Installers:\n"
                "  - Architecture: %s\n"
                "    InstallerType: exe\n"
                "    InstallerUrl: %s\n"
                "    InstallerSha256: %s\n"
                "    InstallModes:\n"
                "      - interactive\n"
                "      - silent\n"
                "      - silentWithProgress\n"
                "    InstallerSwitches:\n"
                "      Silent: /quiet\n"
                "      SilentWithProgress: /hide\n"
                "    # InstallerSuccessCodes: the kernel's only success is 0, which winget\n"
                "    # knows; list here the engine's other codes of success.\n"
                "    ExpectedReturnCodes:\n"
                "      - InstallerReturnCode: 1602\n"
                "        ReturnResponse: cancelledByUser\n"
                "      - InstallerReturnCode: 1618\n"
                "        ReturnResponse: installInProgress\n"
                "    # 1603, the installation failed, needs no entry: winget reports every code\n"
                "    # but 0 as a failed installation, with the code. The engine's own exit\n"
                "    # codes reach winget unchanged: add those that mean more.\n",
                path.c_str(), architecture.c_str(),
                url.empty() ? "https://example.com/downloads/Setup.exe  # where it will be "
                              "downloaded from (--url)"
                            : url.c_str(),
                UpperCaseAscii(sha256).c_str());
    return std::nullopt;
}

} // namespace

int RunWinget(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first, {{"--url", "", true}})) return Report(*error);
    if (auto error = Winget(options)) return Report(*error);
    return 0;
}
