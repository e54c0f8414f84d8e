// What the headers of a Windows program tell: that it is one (MZ, then PE where its
// DOS header points), the machine it is built for, and where its Authenticode
// certificate table lies, if it has one.
#pragma once

#include <cstdint>
#include <string>

#include "package/ByteSource.h"

struct ProgramHeaders {
    bool isProgram = false;
    uint16_t machine = 0;          // IMAGE_FILE_HEADER.Machine
    uint32_t certificateTable = 0; // file offset of the certificate table, or 0
    uint32_t certificateSize = 0;
};

ProgramHeaders ReadProgramHeaders(ByteSource& file);
// "i686" or "x86_64" (the kernel's builds), else the machine number in hexadecimal.
std::string MachineName(uint16_t machine);
// True for the machines on which every Windows runs the program (i686), false for
// those that need 64-bit Windows.
bool RunsOn32BitWindows(uint16_t machine);
