// A web installer and its real setup file, built by one command. The real setup file
// is built as any other and carries the web token; the web installer is made from the
// same kernel, language and configuration blocks, without records, and its web block
// names the real file and pins its size and SHA-256, so that the kernel accepts only
// that file, whatever the server or the connection hands it.
#pragma once

#include <cstdint>
#include <string>

#include "PackageWriter.h"
#include "ToolError.h"

struct WebPairPlan {
    std::string webInstallerPath;
    std::string url;         // the folder on the server, without a trailing "/"
    std::string storedToken; // the web token, scrambled; the same text in both files
    bool alwaysDownload = false;
    bool askBeforeDownload = false;
};

struct WebPairSummary {
    PackageSummary real;
    uint64_t realSize = 0;
    std::string realSha256;
    uint64_t webInstallerSize = 0;
};

// The real setup file's web block: the URL, its own name, "0", the token and no size.
// It has no pin (a file cannot hold its own digest) and needs none: the web installer
// checks it.
std::string RealSetupWebBlock(const WebPairPlan& pair, const std::string& realName);
// The web installer's: the URL, the real file's name, always-download, the token, the
// real file's size and its SHA-256.
std::string WebInstallerWebBlock(const WebPairPlan& pair, const std::string& realName,
                                 uint64_t realSize, const std::string& sha256);

// A name that the web installer can both ask the server for and write in the temporary
// folder: printable ASCII without "\"*:<>?|/#%"; a usage error naming `option`
// otherwise.
Outcome CheckWebFileName(const std::string& name, const std::string& option);

// Writes the real setup file to `realPath` from `plan` (its web block and web flags
// are set here) and the web installer beside it; neither appears unless both are
// complete.
Outcome WriteWebPair(PackagePlan plan, const WebPairPlan& pair, const std::string& realPath,
                     WebPairSummary& summary);
