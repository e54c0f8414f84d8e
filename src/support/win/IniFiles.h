// INI files through the system's private-profile functions, so that the files read
// and write exactly as the product's own setup and tools see them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A value read is at most this many characters.
inline constexpr size_t kIniValueLimit = 10240;

// Writes Key=Value into `section` of `fileName`; true when the system reports success.
bool WriteIniString(const std::string& fileName, const char* section, const char* key,
                    const std::string& value);
// `WriteIniString` with the signed decimal text of `value`.
bool WriteIniInt(const std::string& fileName, const char* section, const char* key, int64_t value);
// The value of `key`, or `defaultValue` when the file, section or key is missing.
std::string ReadIniString(const std::string& fileName, const char* section, const char* key,
                          const char* defaultValue);
// The value read as a signed decimal 64-bit integer; `defaultValue` when it is missing
// or not a number.
int64_t ReadIniInt(const std::string& fileName, const char* section, const char* key,
                   int64_t defaultValue);
// Every Key=Value line of `section` in file order, key and value trimmed, comment lines
// (";") left out; a line without "=" gives an empty value. Empty when the
// file or section is missing.
std::vector<std::pair<std::string, std::string>> ReadIniSection(const std::string& fileName,
                                                                const char* section);
