// A readable account of everything a descriptor knows, the same on every platform:
// stubpack's "info" prints it, and the tests compare the Windows reading of a package
// with the native one through it. Bytes outside printable ASCII are written as \xNN.
#pragma once

#include <string>
#include <string_view>

#include "package/FileInfo.h"

std::string DescribeFileInfo(const TGFileInfo& info);
// `text` with bytes outside 0x20..0x7E (and the backslash) written as \xNN.
std::string EscapedText(std::string_view text);
