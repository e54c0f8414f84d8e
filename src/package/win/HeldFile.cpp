#include "package/win/HeldFile.h"

#include <windows.h>

#include "package/win/HandleFileSource.h"
#include "support/win/FileDigest.h"

HeldFile::HeldFile(const std::string& path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)),
      source_(FileSourceOf(handle_)) {}

bool HeldFile::MatchesPin(const std::string& pinHex) {
    return IsOpen() && HandleMatchesPin(handle_, pinHex);
}
