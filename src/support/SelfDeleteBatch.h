// The batch file that removes a program after it has ended.
#pragma once

#include <span>
#include <string>
#include <string_view>

inline constexpr std::string_view kSelfDeleteBatchName = "_DEL_ME_.BAT";
// Tries of the batch, about a second apart (see SelfDeleteBatchText).
inline constexpr int kSelfDeleteTries = 60;

// Lines (each ended by CR LF) that retry deleting `programPath` until it is gone, that
// is until the program has ended; then, with `removeFolder`, remove `programFolder`
// (which only succeeds when it is empty), and last delete `batchPath` itself. Between
// tries the batch waits about a second with `pingPath`, the system's ping.exe named by
// its full path (a ping.exe in the batch's current folder would run otherwise). After
// kSelfDeleteTries tries it gives up: the program ends right after it starts the
// batch, so a file still there a minute later is held by another program or may not
// be deleted at all, and the batch would otherwise spin for ever. Every path is
// quoted, and every "%" in it is doubled: the batch would otherwise expand a folder
// name such as "a%TEMP%b" and delete some other file.
std::string SelfDeleteBatchText(std::string_view programPath, std::string_view programFolder,
                                std::string_view batchPath, std::string_view pingPath,
                                bool removeFolder);
// The same with `folders` removed in their order after the program, each only when it
// is empty by then, in place of the program's folder (an uninstaller's folder and the
// folders above it that its setup made).
std::string SelfDeleteBatchText(std::string_view programPath,
                                std::span<const std::string_view> folders,
                                std::string_view batchPath, std::string_view pingPath);
