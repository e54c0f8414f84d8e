// holdfile FILE SHARING EVENT [READY_FILE STOP_FILE]
// Holds FILE open for reading and writing (created when missing) until told to stop,
// so that tests can show how other openers fare. SHARING is "none" or "readwrite".
// Sets the event EVENT + "_ready" once the file is open and ends when EVENT + "_stop"
// is set (or after two minutes). A driver on the host, which sees no events, names two
// files instead: READY_FILE is created once the file is open, and the program ends
// when STOP_FILE exists. Exits 0, or 1 when the file could not be opened.
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/win/Handles.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: holdfile FILE none|readwrite EVENT [READY_FILE STOP_FILE]\n");
        return 2;
    }
    const std::string sharing = argv[2];
    const DWORD share = sharing == "readwrite" ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    FileHandle file(CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 1;
    const std::string event = argv[3];
    KernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, (event + "_ready").c_str()));
    KernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, (event + "_stop").c_str()));
    if (!ready || !stop) return 1;
    SetEvent(ready.Get());
    if (argc == 4) {
        WaitForSingleObject(stop.Get(), 120000);
        return 0;
    }
    FileHandle readyFile(CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    readyFile.Reset();
    for (int waited = 0; waited < 120000; waited += 100)
        if (WaitForSingleObject(stop.Get(), 100) == WAIT_OBJECT_0 ||
            GetFileAttributesA(argv[5]) != INVALID_FILE_ATTRIBUTES)
            break;
    return 0;
}
