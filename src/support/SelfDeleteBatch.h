// The batch file that removes a program after it has ended.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kSelfDeleteBatchName = "_DEL_ME_.BAT";

// Lines (each ended by CR LF) that retry deleting `programPath` until it is gone, that
// is until the program has ended; then, with `removeFolder`, remove `programFolder`
// (which only succeeds when it is empty), and last delete `batchPath` itself. Every
// path is quoted, and every "%" in it is doubled: the batch would otherwise expand a
// folder name such as "a%TEMP%b" and delete some other file.
std::string SelfDeleteBatchText(std::string_view programPath, std::string_view programFolder,
                                std::string_view batchPath, bool removeFolder);
