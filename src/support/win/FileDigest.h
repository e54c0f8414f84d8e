// SHA-256 of a file through the system's CNG (support/win/Cng.h: without it every
// check fails closed), and the check of a web installer's pin.
#pragma once

#include <windows.h>

#include <string>

// The SHA-256 of the file at `path` as 64 lower-case hex digits. False, with `hex`
// empty, when CNG cannot be had or the file cannot be read to its end. The file is
// read in pieces with read, write and delete sharing, so a file that others hold open
// can be checked.
bool FileSha256Hex(const std::string& path, std::string& hex);
// The same for a file open for reading, read from its start.
bool HandleSha256Hex(HANDLE file, std::string& hex);

// True only when the file's SHA-256 in lower-case hex equals `pinHex` exactly. A pin
// of any other form (upper case, blanks, damaged, empty) matches no file, and so does
// every file when the digest cannot be computed. The caller decides what an empty pin
// means (TGFileInfo::WebFileSha256: no pin) before it asks.
bool FileMatchesPin(const std::string& path, const std::string& pinHex);
bool HandleMatchesPin(HANDLE file, const std::string& pinHex);
