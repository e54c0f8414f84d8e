// Symbolic links of the host made in the Wine prefix's drives, for code that must not
// follow links. Wine shows a host link to a folder as a folder with the reparse-point
// mark, as Windows shows a junction or a folder link. A host link to a file it shows
// as a plain file, and deleting that deletes the file it points at: Windows code
// cannot tell such a link from a file under Wine, so only links to folders are made.
#pragma once

#include <windows.h>

#include <string>

#include "ProcessKit.h"
#include "support/win/Handles.h"

namespace hostlinks {

// The host's path of the Windows path `path`; empty outside Wine.
inline std::string HostPathOf(const std::string& path) {
    using UnixName = char*(CDECL*)(const WCHAR*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    std::wstring wide(path.begin(), path.end());
    char* name = unixName(wide.c_str());
    std::string result = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Starts a program of the host: Wine runs host programs named by their host path, but
// gives no handle to wait for, so callers wait for what it does.
inline bool StartHostCommand(std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return false;
    KernelHandle thread(started.hThread);
    KernelHandle process(started.hProcess);
    return true;
}

// A host link `link` to the existing folder `target` (Windows paths, no blanks), for
// as long as the object lives.
class FolderLink {
  public:
    FolderLink(const std::string& target, const std::string& link)
        : link_(link), hostLink_(HostPathOf(link)) {
        const std::string hostTarget = HostPathOf(target);
        made_ = !hostTarget.empty() && !hostLink_.empty() &&
                StartHostCommand("Z:\\bin\\ln -s " + hostTarget + " " + hostLink_) &&
                WaitUntil([&] {
                    const DWORD attributes = GetFileAttributesA(link.c_str());
                    return attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
                });
    }
    // Removes the link (never its target) and waits until it is gone: seen only while
    // its target exists.
    ~FolderLink() {
        if (made_ && StartHostCommand("Z:\\bin\\rm -f " + hostLink_))
            WaitUntil([&] { return GetFileAttributesA(link_.c_str()) == INVALID_FILE_ATTRIBUTES; });
    }
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;

    // False outside Wine, or when the link did not come.
    bool Made() const { return made_; }

  private:
    std::string link_;
    std::string hostLink_;
    bool made_ = false;
};

} // namespace hostlinks
