// A double-byte code page for path tests: lead bytes as in Shift-JIS, whose second
// bytes include 0x5C, the backslash ("\x95\x5C" is one character). Set for the life
// of the object.
#pragma once

#include "support/CodePage.h"

// The lead bytes of Shift-JIS.
inline LeadByteTable ShiftJisLike() {
    LeadByteTable table{};
    for (int b = 0x81; b <= 0x9F; ++b)
        table[static_cast<size_t>(b)] = true;
    for (int b = 0xE0; b <= 0xFC; ++b)
        table[static_cast<size_t>(b)] = true;
    return table;
}

class DoubleByteCodePage {
  public:
    explicit DoubleByteCodePage(bool active) {
        const LeadByteTable table = active ? ShiftJisLike() : LeadByteTable{};
        SetLeadBytes(table);
    }
    ~DoubleByteCodePage() { ClearLeadBytes(); }
    DoubleByteCodePage(const DoubleByteCodePage&) = delete;
    DoubleByteCodePage& operator=(const DoubleByteCodePage&) = delete;
};
