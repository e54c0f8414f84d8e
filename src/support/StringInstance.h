// std::string, the programs' one text type, is compiled once for the Windows
// programs, in StringInstance.cpp, and not again in every file that uses it.
//
// Without this, each file compiles its own copies of the members it uses, and the
// optimiser makes private variants of them per file that the linker cannot fold, so
// the stub carried dozens of copies of the same few functions. The Windows builds
// include this header first in every file of the kernel and its libraries (see
// stub_lean_code); inline members are still inlined where they are used.
#pragma once

#include <string>
#include <string_view>

extern template class std::basic_string<char>;
// std::string_view too: its members that are not inlined, and the range-check text that
// its substr passes to the library, are then in the program once, not once per file.
extern template class std::basic_string_view<char>;
