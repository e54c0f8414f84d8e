#include "support/win/DebugLog.h"

#include <windows.h>

#include "support/LogText.h"
#include "support/win/FileIO.h"
#include "support/win/LocalTime.h"
#include "support/win/SystemInfo.h"

namespace {
bool g_logEnabled = false;
// Empty until set: then the usual three blanks. (A text with a start value would be
// writable data with start values, a file block of its own.)
std::string g_indent;
} // namespace

void SetLogEnabled(bool enabled) {
    g_logEnabled = enabled;
}

bool LogEnabled() {
    return g_logEnabled;
}

void SetLogIndent(std::string_view indent) {
    g_indent = indent;
}

std::string LogFileName() {
    static const std::string path = LogFileNameFor(ExePath());
    return path;
}

void WriteLog(std::string_view message) {
    if (!g_logEnabled) return;
    AppendToFile(LogFileName(),
                 LogLineText(LogTimeText(LocalNow()), GetCurrentThreadId(),
                             g_indent.empty() ? std::string_view("   ") : g_indent, message));
}

void WriteLog(const char* message) {
    WriteLog(std::string_view(message));
}

void WriteLogf(const char* format, ...) {
    if (!g_logEnabled) return;
    va_list arguments;
    va_start(arguments, format);
    WriteLog(FormatTextV(format, arguments));
    va_end(arguments);
}
