/*
 * Reads and writes INI values as text through the Windows private-profile calls, with the integer
 * functions built on the string ones by way of decimal text.
 */
#include "support/win/IniFiles.h"

#include <windows.h>

#include <vector>

#include "support/Numbers.h"

bool WriteIniString(const std::string& fileName, const char* section, const char* key,
                    const std::string& value) {
    return WritePrivateProfileStringA(section, key, value.c_str(), fileName.c_str()) != FALSE;
}

bool WriteIniInt(const std::string& fileName, const char* section, const char* key, int64_t value) {
    return WriteIniString(fileName, section, key, DecimalText(value));
}

std::string ReadIniString(const std::string& fileName, const char* section, const char* key,
                          const char* defaultValue) {
    // One character more than the limit leaves room for the terminating zero.
    std::vector<char> buffer(kIniValueLimit + 1);
    const DWORD copied =
        GetPrivateProfileStringA(section, key, defaultValue, buffer.data(),
                                 static_cast<DWORD>(buffer.size()), fileName.c_str());
    return std::string(buffer.data(), copied < buffer.size() ? copied : kIniValueLimit);
}

int64_t ReadIniInt(const std::string& fileName, const char* section, const char* key,
                   int64_t defaultValue) {
    // The default goes in as text, so a missing key reads back as its digits; `value_or` covers
    // text that does not parse.
    const std::string text = ReadIniString(fileName, section, key, DecimalText(defaultValue).c_str());
    return ParseInt64(text).value_or(defaultValue);
}
