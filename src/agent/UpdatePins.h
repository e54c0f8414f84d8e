// The pins of an agent with an update key: its signed INFO file names the SHA-256 of
// the UPDATE and INFORM files it announces, and only files with that digest are taken
// (the check: FileMatchesPin; a missing or malformed pin matches no file).
#pragma once

#include <string_view>

// Where the signed INFO file keeps the pins (lower-case hex SHA-256).
inline constexpr std::string_view kUpdateFilePinSection = "NewSetup";
inline constexpr std::string_view kUpdateFilePinKey = "SHA256OfUpdateFile";
inline constexpr std::string_view kInformFilePinSection = "AutoInform";
inline constexpr std::string_view kInformFilePinKey = "SHA256OfInformFile";
