#include "support/win/IniFiles.h"

#include <windows.h>

#include <vector>

#include "support/Numbers.h"
#include "support/TextSearch.h"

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

std::vector<std::pair<std::string, std::string>> ReadIniSection(const std::string& fileName,
                                                                const char* section) {
    // The system cuts a section that does not fit and says so with a length of the
    // buffer's size less two: grow until it fits.
    std::vector<char> buffer(4096);
    DWORD copied = 0;
    for (;;) {
        copied = GetPrivateProfileSectionA(section, buffer.data(),
                                           static_cast<DWORD>(buffer.size()), fileName.c_str());
        if (copied + 2 < buffer.size() || buffer.size() >= (1u << 24)) break;
        buffer.resize(buffer.size() * 4);
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t at = 0; at < copied && buffer[at];) {
        const std::string line(buffer.data() + at);
        at += line.size() + 1;
        if (Trim(line).empty() || Trim(line)[0] == ';') continue; // a comment
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            entries.emplace_back(Trim(line), std::string());
        else
            entries.emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return entries;
}
