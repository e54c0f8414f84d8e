#include "ProgramFile.h"

#include <cstdio>

namespace {

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kOptionalPe32 = 0x10B;
constexpr uint16_t kOptionalPe32Plus = 0x20B;
// The security entry (4) of the data directories, which start at these offsets of
// the optional header.
constexpr int64_t kDirectoriesPe32 = 96;
constexpr int64_t kDirectoriesPe32Plus = 112;
constexpr int64_t kSecurityEntry = 4 * 8;

uint16_t U16At(ByteSource& file, int64_t offset) {
    unsigned char bytes[2] = {};
    ReadFully(file, offset, bytes, sizeof bytes);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

} // namespace

ProgramHeaders ReadProgramHeaders(ByteSource& file) {
    ProgramHeaders headers;
    if (U16At(file, 0) != 0x5A4D) return headers; // "MZ"
    const int64_t pe = ReadU32At(file, 0x3C);
    if (ReadU32At(file, pe) != 0x00004550) return headers; // "PE\0\0"
    headers.isProgram = true;
    headers.machine = U16At(file, pe + 4);
    const int64_t optional = pe + 24;
    const uint16_t magic = U16At(file, optional);
    if (magic != kOptionalPe32 && magic != kOptionalPe32Plus) return headers;
    const int64_t security = optional +
                             (magic == kOptionalPe32 ? kDirectoriesPe32 : kDirectoriesPe32Plus) +
                             kSecurityEntry;
    headers.certificateTable = ReadU32At(file, security);
    headers.certificateSize = ReadU32At(file, security + 4);
    if (headers.certificateTable == 0 || headers.certificateSize == 0)
        headers.certificateTable = headers.certificateSize = 0;
    return headers;
}

KernelMachine KernelMachineOf(uint16_t machine) {
    switch (machine) {
    case kMachineI386:
        return KernelMachine::kI686;
    case kMachineAmd64:
        return KernelMachine::kX86_64;
    default:
        return KernelMachine::kOther;
    }
}

std::string MachineName(uint16_t machine) {
    switch (KernelMachineOf(machine)) {
    case KernelMachine::kI686:
        return "i686";
    case KernelMachine::kX86_64:
        return "x86_64";
    case KernelMachine::kOther:
        break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", machine);
    return text;
}
