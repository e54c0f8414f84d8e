// The system's own words for an error code.
#pragma once

#include <string>

// At most this many characters of a message are kept.
inline constexpr size_t kErrorTextLimit = 256;

// The system's message for the calling thread's last error code, at most
// kErrorTextLimit characters, without trailing blanks, control characters or full
// stops; whatever the system gives (possibly nothing) for a code without a message.
std::string LastErrorText();
// The same for a given error code.
std::string ErrorCodeText(unsigned long errorCode);
