// Whether a record name may be written below a target folder.
#pragma once

#include <string_view>

// True for a relative path (components separated by "\" or "/") that stays below the
// folder it is joined to: no leading separator (root, network or device path), no ":"
// (drive, stream), no component made only of dots and blanks ("..", "..."), and no
// component that names a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$,
// also with an extension).
bool IsSafeRecordName(std::string_view name);
