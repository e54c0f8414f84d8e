// The check of a downloaded INFO file against the agent's update key.
#pragma once

#include <string>

// True when the INFO file `content`, fetched as `fileName` from `source` (a folder or
// a web folder), may be used. An agent without an update key accepts every INFO file.
bool InfoSignatureAccepted(const std::string& content, const std::string& source,
                           const std::string& fileName);
