// Extraction of a package's files into a folder, with the checksum test of each
// volume, progress steps, the prompt for further volumes, the stored file dates, the
// name of the setup engine and, when asked, the auto-update agent.
#pragma once

#include <string>

#include "support/Progress.h"

// Texts of the prompt for a further volume (language keys "s8", "Attention",
// "BtnText", "Charset").
struct VolumePrompt {
    std::string text; // holds the placeholder "<DISK_NUM>"
    std::string caption;
    std::string buttons;
    int charset = 0;
};

// Writes every file of the package that starts with `packagePath` (a setup file or a
// ".001" volume) below `targetDir` (no trailing backslash). `valid` tells whether the
// package passed its checks: false for a checksum that is not accepted and for a
// damaged record (inflate error, record shorter than its length); nothing may be
// started then. `engineName` receives the setup engine's record name with its "*"
// and what follows it, or empty (also when the user cancels a volume prompt).
// `agentName`, when not empty, is the file name under which the auto-update agent is
// written into `targetDir`.
void ExtractPackage(const std::string& packagePath, const std::string& targetDir,
                    const std::string& agentName, bool& valid, ProgressCallback progress,
                    const VolumePrompt& prompt, bool forcePrompt, std::string& engineName);
