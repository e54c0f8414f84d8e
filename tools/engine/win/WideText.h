// Texts of the ANSI code page for the system's wide-character interfaces (the shell's
// link object has no other).
#pragma once

#include <string>

// `text` converted from the ANSI code page; empty when the system cannot convert it.
std::wstring WideText(const std::string& text);
