// atomprobe NAME PROGRAM [ARGUMENTS...]
// Plays the kernel's side of the hand-over with a setup engine: adds the global atom
// NAME, runs the rest of its command line as it stands, waits for it and prints
//     EXIT=<its exit code>
//     ATOM=gone or ATOM=kept    whether the engine deleted the atom
// (a kept atom is then deleted). Exits 0, 1 when the program did not start.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: atomprobe NAME PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    // The program's command line: what follows the atom's name in this one's.
    const std::string line = GetCommandLineA();
    const size_t at = line.find(argv[1], line.find(' '));
    std::string command = line.substr(line.find(' ', at) + 1);
    GlobalAddAtomA(argv[1]);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        GlobalDeleteAtom(GlobalFindAtomA(argv[1]));
        return 1;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    const ATOM atom = GlobalFindAtomA(argv[1]);
    std::printf("EXIT=%lu\nATOM=%s\n", static_cast<unsigned long>(code), atom ? "kept" : "gone");
    if (atom) GlobalDeleteAtom(atom);
    return 0;
}
