// UTF-8 texts and paths as the wide-character Windows API takes them.
#pragma once

#include <string>
#include <string_view>

std::wstring WideOf(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);
// The path for the file API: absolute, "\" between its parts and with the "\\?\" prefix,
// so that its length is not held to MAX_PATH.
std::wstring WidePath(const std::string& utf8Path);
