// The lead bytes of double-byte characters in the ANSI code page in use. The
// portable core knows none until the platform layer tells it (at program start).
#pragma once

#include <array>

using LeadByteTable = std::array<bool, 256>;

bool IsLeadByte(unsigned char byte);
void SetLeadBytes(const LeadByteTable& table);
// No lead bytes: every byte is a character of its own.
void ClearLeadBytes();
