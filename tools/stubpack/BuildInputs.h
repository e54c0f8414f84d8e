// The digest of everything a build is made of, from which --reproducible makes the
// tokens: the kernel's bytes, the settings that shape the package, and every file's
// record name, size, date and content. Two builds of the same inputs get the same
// tokens; a changed byte anywhere gives new ones.
#pragma once

#include <string>
#include <vector>

#include "FolderScan.h"
#include "Sha256.h"
#include "ToolError.h"

// `settings` is the builder's account of its options (everything but paths and the
// number of threads). The files' contents are read on `jobs` threads.
Outcome DigestBuildInputs(const std::string& stubPath, const std::string& settings,
                          const std::vector<SourceFile>& files, unsigned jobs,
                          Sha256::Digest& digest);
