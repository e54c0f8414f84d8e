// An agent with an update key takes an INFO file only with a valid detached signature
// beside it at the same source (its name + ".sig").
#pragma once

#include <string>

// True when the INFO file `content`, fetched as `fileName` from `source` (a folder when
// `fromFolder`, else a web folder), may be used: the agent has no update key, or the
// signature fetched from the same source is valid for the content under that key.
// Otherwise `errorText` says why, naming the signature's file.
bool InfoSignatureAccepted(const std::string& content, const std::string& source,
                           const std::string& fileName, bool fromFolder, std::string& errorText);
