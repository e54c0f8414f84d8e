#include "support/win/DebugLog.h"

#include <windows.h>

#include "support/LogText.h"
#include "support/win/FileIO.h"
#include "support/win/LocalTime.h"
#include "support/win/SystemInfo.h"

namespace {
bool g_logEnabled = false;
std::string g_indent = "   ";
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
                 LogLineText(LogTimeText(LocalNow()), GetCurrentThreadId(), g_indent, message));
}

void WriteLogf(const char* format, ...) {
    if (!g_logEnabled) return;
    va_list arguments;
    va_start(arguments, format);
    WriteLog(FormatTextV(format, arguments));
    va_end(arguments);
}
