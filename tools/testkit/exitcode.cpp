// exitcode [--timeout MS] [--line VARIABLE | PROGRAM [ARGUMENTS...]]
// Starts the rest of its own command line as it stands (or, with --line, the command
// line held by an environment variable, so that tests control every quote), waits for
// it and prints its full 32-bit exit code in decimal, on a line of its own. Wine's own
// exit status keeps only the low 8 bits.
// Exits 0 when the code was printed, 1 when the program did not start, 2 on timeout.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Skips one argument of a command line by the rules of the C runtime: a quoted
// part runs to the next quote, an argument ends at the first blank outside quotes.
const char* SkipArgument(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    bool quoted = false;
    for (; *line; ++line) {
        if (*line == '"') quoted = !quoted;
        else if (!quoted && (*line == ' ' || *line == '\t')) break;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

} // namespace

int main(int argc, char** argv) {
    DWORD timeoutMs = INFINITE;
    const char* rest = SkipArgument(GetCommandLineA());
    if (argc >= 3 && std::string_view(argv[1]) == "--timeout") {
        timeoutMs = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
        rest = SkipArgument(SkipArgument(rest));
    }
    std::string fromVariable;
    if (std::string_view(rest).substr(0, 7) == "--line ") {
        std::string name = SkipArgument(rest) == rest ? "" : std::string(rest + 7);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        char buffer[32768];
        DWORD length = GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer));
        fromVariable.assign(buffer, length < sizeof(buffer) ? length : 0);
        rest = fromVariable.c_str();
    }
    if (*rest == '\0') {
        std::fprintf(stderr, "usage: exitcode [--timeout MS] PROGRAM [ARGUMENTS...]\n");
        return 1;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    char* commandLine = _strdup(rest);
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "exitcode: cannot start %s (error %lu)\n", rest, GetLastError());
        std::free(commandLine);
        return 1;
    }
    std::free(commandLine);
    CloseHandle(process.hThread);
    if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 259);
        CloseHandle(process.hProcess);
        std::fprintf(stderr, "exitcode: timed out\n");
        return 2;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // On a line of its own: a program that the run left behind (a self-deletion batch,
    // which Wine gives this output) may be halfway through one of its lines.
    std::printf("\n%lu\n", static_cast<unsigned long>(code));
    return 0;
}
