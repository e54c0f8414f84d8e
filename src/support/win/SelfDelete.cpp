#include "support/win/SelfDelete.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "support/SelfDeleteBatch.h"
#include "support/win/FileIO.h"
#include "support/win/SystemInfo.h"

namespace {

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// `text` converted from the ANSI to the OEM code page, in which the command processor
// reads batch files; nothing when a character has no exact OEM form: its stand-in "?"
// would be a wildcard in a DEL line, and a look-alike ("e" for "é") another file.
[[gnu::noinline]] std::optional<std::string> OemText(const std::string& text) {
    if (text.empty()) return text;
    const int length = static_cast<int>(text.size());
    const int wideLength =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    // A plain buffer: std::wstring would bring a second string class into the kernel.
    const std::unique_ptr<wchar_t[]> wide(new wchar_t[static_cast<size_t>(wideLength)]);
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, wide.get(), wideLength);
    BOOL lossy = FALSE;
    const int oemLength = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.get(),
                                              wideLength, nullptr, 0, nullptr, &lossy);
    if (oemLength <= 0 || lossy) return std::nullopt;
    std::string oem(static_cast<size_t>(oemLength), '\0');
    WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.get(), wideLength, oem.data(),
                        oemLength, nullptr, &lossy);
    return lossy ? std::nullopt : std::optional<std::string>(oem);
}

// Writes the batch and starts it, as DeleteMySelf describes.
bool StartDeletionBatch(std::span<const std::string_view> folders, std::string_view batchName) {
    const std::string& exe = ExePath();
    const std::string batchPath = TempDir(true) + std::string(batchName);
    const std::optional<std::string> batch =
        OemText(SelfDeleteBatchText(exe, folders, batchPath, SystemDir(true) + "ping.exe"));
    if (!batch) return false;
    // A read-only file (a copy keeps the attributes of its original) refuses the
    // batch's DEL however long it tries.
    const DWORD attributes = GetFileAttributesA(exe.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(exe.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    SetCurrentDirectoryA(TempDir(false).c_str());
    if (!WriteFileText(batchPath, *batch)) return false;
    // WinExec's success codes are those above 31.
    return WinExec(('"' + batchPath + '"').c_str(), SW_HIDE) > 31;
}

} // namespace

bool DeleteMySelf(bool removeFolder) {
    const std::string folder = ExeDir(false);
    const std::string_view folders[] = {folder};
    return StartDeletionBatch(std::span<const std::string_view>(folders, removeFolder ? 1 : 0),
                              kSelfDeleteBatchName);
}

bool DeleteMySelfAndFolders(std::span<const std::string_view> folders, std::string_view batchName) {
    return StartDeletionBatch(folders, batchName);
}
