// holdfile FILE SHARING EVENT
// Holds FILE open for reading and writing (created when missing) until told to stop,
// so that tests can show how other openers fare. SHARING is "none" or "readwrite".
// Sets the event EVENT + "_ready" once the file is open and ends when EVENT + "_stop"
// is set (or after two minutes). Exits 0, or 1 when the file could not be opened.
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/win/Handles.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: holdfile FILE none|readwrite EVENT\n");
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
    WaitForSingleObject(stop.Get(), 120000);
    return 0;
}
