// Texts made from a printf-style pattern, for the trace and log lines: one call at the
// place that writes a line, where a chain of parts and temporary texts costs the kernel
// a call and a clean-up per part.
#pragma once

#include <cstdarg>
#include <string>

#ifdef __MINGW32__
#define STUB_PRINTF_FORMAT(pattern, first) __attribute__((format(gnu_printf, pattern, first)))
#else
#define STUB_PRINTF_FORMAT(pattern, first) __attribute__((format(printf, pattern, first)))
#endif

// `format` with its conversions replaced, as printf does for the ones it knows here:
// %s (a C string; a null pointer adds nothing), %c, %d and %u (int), %ld and %lu (long),
// %lld and %llu (long long), and %% for a percent sign. No widths, flags or precisions:
// any other conversion is copied as it stands and takes no argument.
std::string FormatText(const char* format, ...) STUB_PRINTF_FORMAT(1, 2);
std::string FormatTextV(const char* format, va_list arguments);
