#include "support/win/SystemError.h"

#include <windows.h>

#include "support/win/Handles.h"

std::string ErrorCodeText(unsigned long errorCode) {
    // The system allocates the buffer: a fixed one too small for a message makes the
    // formatter fail outright instead of cutting the text. Inserts are left as they
    // stand, since there are no arguments to put in them.
    char* text = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length =
        FormatMessageA(flags, nullptr, errorCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT),
                       reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0 && !text)
        // Not every system carries its messages in its own default language.
        length = FormatMessageA(flags, nullptr, errorCode, 0, reinterpret_cast<char*>(&text), 0,
                                nullptr);
    const LocalMemory owner(text);
    if (!text) return {};
    std::string message(text, length < kErrorTextLimit ? length : kErrorTextLimit);
    while (!message.empty() &&
           (static_cast<unsigned char>(message.back()) <= 32 || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string LastErrorText() {
    return ErrorCodeText(GetLastError());
}
