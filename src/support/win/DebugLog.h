// The debug log file: one line per `WriteLog` call, with the local time, the thread id
// and an indent, appended to "X_" + the program's name + ".log" next to the program.
// Off unless enabled (the kernel enables it for agents built with the log flag). The
// file is opened and closed for every line, with read and write sharing, so that a
// kernel and its agent copy can write the same log.
#pragma once

#include <string>
#include <string_view>

#include "support/FormatText.h"

void SetLogEnabled(bool enabled);
bool LogEnabled();
// Replaces the text written between the thread id and the message ("   " until set,
// and for an empty `indent`).
void SetLogIndent(std::string_view indent);
// Full path of the log file, worked out on first use (see `LogFileNameFor`).
std::string LogFileName();
// Appends one line when the log is enabled; otherwise touches nothing. A line that
// cannot be written is lost without a message.
void WriteLog(std::string_view message);
// The same for a zero-terminated text: a call with a literal is shorter so.
void WriteLog(const char* message);
// `WriteLog` of the text that `FormatText` makes of `format` and its arguments.
void WriteLogf(const char* format, ...) STUB_PRINTF_FORMAT(1, 2);
