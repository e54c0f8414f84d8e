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

// The machines that the kernel is built for: i686 runs on every Windows, x86_64 on
// 64-bit Windows only.
enum class KernelMachine { kOther, kI686, kX86_64 };
KernelMachine KernelMachineOf(uint16_t machine);
// "i686" or "x86_64", else the machine number in hexadecimal.
std::string MachineName(uint16_t machine);
