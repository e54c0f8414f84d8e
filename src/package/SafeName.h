// Whether a record name may be written below a target folder.
#pragma once

#include <string_view>

// True for a relative path (components separated by "\" or "/") that stays below the
// folder it is joined to: no leading separator (root, network or device path), no ":"
// (drive, stream), no component made only of dots and blanks ("..", "..."), and no
// component that names a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$,
// also with an extension). The name is in the ANSI code page in use: the second byte
// of a double-byte character is no separator.
bool IsSafeRecordName(std::string_view name);

// The same rules for a name in UTF-8, as stubpack writes names: no byte of a UTF-8
// character is ASCII, and the superscript digits of COM and LPT are two bytes.
bool IsSafeUtf8Name(std::string_view name);
