// The pins of an agent with an update key: its signed INFO file names the SHA-256 of
// the UPDATE and INFORM files it announces, and only files with that digest are taken.
#pragma once

#include <string_view>

// Where the signed INFO file keeps the pins (lower-case hex SHA-256).
inline constexpr std::string_view kUpdateFilePinSection = "NewSetup";
inline constexpr std::string_view kUpdateFilePinKey = "SHA256OfUpdateFile";
inline constexpr std::string_view kInformFilePinSection = "AutoInform";
inline constexpr std::string_view kInformFilePinKey = "SHA256OfInformFile";

// Whether a downloaded file may be used. Without an update key the token check alone
// decides, so always true. With one, only a pin of exactly 64 lower-case hex digits
// equal to the file's digest accepts: a missing or malformed pin refuses, so that a
// signed INFO file without a pin cannot let any file through.
bool PinnedFileAccepted(bool agentHasUpdateKey, std::string_view pinFromInfo,
                        std::string_view fileSha256LowerHex);
