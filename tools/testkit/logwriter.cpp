// logwriter COUNT TEXT [GATE]
// Writes COUNT lines "TEXT <n>" to its debug log with the log enabled. With GATE, it
// first releases the semaphore GATE + "_ready" once and waits for the event GATE, so
// that a test can start several writers at the same moment. Prints the log's path.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/win/DebugLog.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: logwriter COUNT TEXT [GATE]\n");
        return 2;
    }
    UseSystemCodePage();
    if (argc > 3) {
        const std::string name = argv[3];
        KernelHandle gate(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
        KernelHandle ready(CreateSemaphoreA(nullptr, 0, 100, (name + "_ready").c_str()));
        ReleaseSemaphore(ready.Get(), 1, nullptr);
        WaitForSingleObject(gate.Get(), 60000);
    }
    SetLogEnabled(true);
    const int count = std::atoi(argv[1]);
    for (int n = 1; n <= count; ++n)
        WriteLog(std::string(argv[2]) + " " + std::to_string(n));
    std::printf("%s\n", LogFileName().c_str());
    return 0;
}
