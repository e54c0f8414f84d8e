#include "support/CodePage.h"

namespace {
// Process-wide: the platform layer fills it once at start, before any text work.
LeadByteTable g_leadBytes{};
} // namespace

bool IsLeadByte(unsigned char byte) {
    return g_leadBytes[byte];
}

void SetLeadBytes(const LeadByteTable& table) {
    g_leadBytes = table;
}

void ClearLeadBytes() {
    g_leadBytes.fill(false);
}
