// The agent's three downloads - the INFO file, the UPDATE file, the INFORM file - from
// the update source (a web folder, or a local or network folder; the registry's test
// folder in test mode), and the checks that they belong to this product.
#pragma once

#include <cstdint>
#include <string>

#include "package/win/HeldFile.h"

enum DownloadKind : uint8_t { kInfoDownload = 1, kUpdateDownload = 2, kInformDownload = 3 };

// Fetches `fileName` (its file-name part) from `source`. The INFO file is written to
// InfoFilePath, the others to DownloadedFilePath. True when the file is in place and,
// for kinds 2 and 3, passes CheckDownloadedToken; `errorText` receives the download's
// error text.
bool DownloadFileAU(std::string source, const std::string& fileName, DownloadKind kind,
                    std::string& errorText);
// The kind's status text in the main window's status line, in the agent's box font.
void ShowDownloadStatus(int kind);
// Where kinds 2 and 3 are put: the run's private download folder, under names of the
// kernel's own. The INFO file's names only say what to fetch: nothing beside the
// product is written or deleted because it named it. Empty when the folder cannot be
// made.
std::string DownloadedFilePath(DownloadKind kind);
// `file` carries the running program's package token and, when the agent has an update
// key, has the SHA-256 that the (signed) INFO file pins for its kind. Part of the update
// cycle (UpdateCycle.cpp), the only user of kinds 2 and 3; it holds the file from this
// check to its use.
bool CheckDownloadedToken(HeldFile& file, int kind);
// The whole content of a held file; empty when it cannot be read.
std::string HeldFileText(HeldFile& file);
// The size at the update source of the file that the publication names is within 100
// bytes of the size it announces.
bool CheckDownloadSize(std::string source, const std::string& updateName,
                       const std::string& informName);
