// Trace text for an outside debug viewer: a top-level window of class ".ZDebug." that
// may or may not be running. Text written to `DebugOutput` is collected in a buffer of
// 128 characters and sent as window messages (the registered ".Z_DebugMsg." message,
// the source number in wParam, the text as a global atom in lParam), and appended to a
// file when one is named (`CopyDebugOutputTo`). With no viewer running and no file the
// text is dropped: nothing is created and nothing waits.
//
//     DebugOutput() << GetCurrentProcessId() << " download of " << url << EndLine;
//
// A statement's text is sent when the buffer is full and when the statement ends, so
// a statement ending with `EndLine` reaches the viewer as one message ending with
// CR LF, or in 128-character pieces when it is longer.
#pragma once

#include <windows.h>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/FormatText.h"

inline constexpr char kDebugViewerClass[] = ".ZDebug.";
inline constexpr char kDebugMessageName[] = ".Z_DebugMsg.";
inline constexpr size_t kDebugBufferSize = 128;

struct EndLineTag {};
// Appends CR LF and sends the text.
inline constexpr EndLineTag EndLine{};

// One write statement. It holds the device's lock from its start to its end, so that
// statements of several threads do not mix, and sends what is left when it ends.
class DebugStatement {
  public:
    DebugStatement();
    ~DebugStatement();
    DebugStatement(const DebugStatement&) = delete;
    DebugStatement& operator=(const DebugStatement&) = delete;

    DebugStatement& operator<<(std::string_view text);
    DebugStatement& operator<<(const char* text) {
        return *this << std::string_view(text ? text : "");
    }
    DebugStatement& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // "TRUE" or "FALSE".
    DebugStatement& operator<<(bool value);
    // Decimal, no leading blanks or zeros.
    DebugStatement& operator<<(long long value);
    DebugStatement& operator<<(unsigned long long value);
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) DebugStatement& operator<<(T value) {
        if constexpr (std::is_signed_v<T>)
            return *this << static_cast<long long>(value);
        else
            return *this << static_cast<unsigned long long>(value);
    }
    DebugStatement& operator<<(EndLineTag);
    // A pointer would otherwise print as a truth value.
    DebugStatement& operator<<(const void*) = delete;
};

// Starts a write statement on the debug output.
inline DebugStatement DebugOutput() {
    return DebugStatement();
}

// One statement of the text that `FormatText` makes of `format` and its arguments:
//     DebugPrintf("%lu download of %s\r\n", GetCurrentProcessId(), url.c_str());
void DebugPrintf(const char* format, ...) STUB_PRINTF_FORMAT(1, 2);

// From now on the text of every statement also goes to the end of the file at `path`
// (made when missing; others may read and write it meanwhile), each statement in one
// write. An empty path, or a file that cannot be opened, ends the copying and fails
// nothing.
void CopyDebugOutputTo(const std::string& path);
// Sets the number sent as wParam with every text (1 until set; the kernel uses 2).
void SetDebugSource(uint16_t source);
// The registered ".Z_DebugMsg." message number.
UINT DebugMessage();
// Sends one text (at most 255 characters, up to its first NUL) to the viewer, if one
// runs, and returns when the viewer has handled it.
void SendDebugText(const std::string& text);
