#include "support/win/Processes.h"

#include <vector>

#include "support/FilePaths.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "support/WaitPlan.h"
#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "support/win/ProcessLists.h"
#include "support/win/SystemInfo.h"

namespace {

// The short form of `path`; empty when `path` names no existing file.
std::string ShortPathOf(const std::string& path) {
    std::string shortPath(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetShortPathNameA(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
        if (length == 0) return {};
        // On success the length leaves the terminating zero out; when the buffer is too small it
        // counts it. A short path of 300 characters reports 301 against 260, the buffer grows to
        // 301, and the next call returns 300.
        if (length < shortPath.size()) {
            shortPath.resize(length);
            return shortPath;
        }
        shortPath.resize(length);
    }
}

// The program path to look for, with its short form worked out once.
struct ProgramPath {
    std::string path;
    std::string shortPath;
    bool fullPathOnly;

    bool Matches(const std::string& fullPath, const std::string& baseName) const {
        if (SameTextTrimmed(fullPath, path)) return true;
        if (!fullPathOnly && SameTextTrimmed(baseName, path)) return true;
        // Compared last because it asks the file system for the candidate's short form. The
        // emptiness test matters: two paths without a short form would otherwise count as equal.
        return !shortPath.empty() && SameTextTrimmed(ShortPathOf(fullPath), shortPath);
    }
};

DWORD FindWithPsapi(const ProgramPath& program) {
    const std::vector<DWORD> ids = ProcessIdList();
    // Walking backwards meets the last match first, so fewer processes have to be opened.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const auto image = ProcessImageOf(*id);
        if (image && program.Matches(image->fullPath, image->baseName)) return *id;
    }
    return 0;
}

DWORD FindWithToolHelp(const ProgramPath& program) {
    DWORD found = 0;
    for (const SnapshotProcess& process : ProcessSnapshot())
        if (program.Matches(process.exeFile, FileNamePart(process.exeFile)))
            found = process.processId;
    return found;
}

constexpr uint32_t kProcessPollMs = 1000;

} // namespace

ProcessLister SystemProcessLister() {
    return IsWindowsNT() ? ProcessLister::Psapi : ProcessLister::ToolHelp;
}

DWORD FindProcessWith(ProcessLister lister, const std::string& exePath, bool fullPathOnly) {
    if (exePath.empty()) return 0;
    const ProgramPath program{exePath, ShortPathOf(exePath), fullPathOnly};
    return lister == ProcessLister::Psapi ? FindWithPsapi(program) : FindWithToolHelp(program);
}

DWORD FindProcess(const std::string& exePath, bool fullPathOnly) {
    return FindProcessWith(SystemProcessLister(), exePath, fullPathOnly);
}

bool IsProcessRunning(const std::string& exePath) {
    return FindProcess(Unquote(exePath, true), false) != 0;
}

void WaitProcessGoneWith(ProcessLister lister, const std::string& exePath, int32_t timeoutMs) {
    const std::string path = Unquote(exePath, true);
    const uint32_t deadline = GetTickCount() + static_cast<uint32_t>(timeoutMs);
    // A timeout of zero or less means no limit; `deadline` is then not looked at.
    auto timedOut = [&] { return timeoutMs > 0 && !TickBeforeDeadline(GetTickCount(), deadline); };
    WaitPumping(kProcessPollMs, 0);
    if (lister == ProcessLister::Psapi) {
        // Looked up by path once; then only its identifier is followed.
        const DWORD id = FindProcessWith(lister, path, false);
        if (id == 0) return;
        do {
            WaitPumping(kProcessPollMs, 0);
        } while (!timedOut() && IsProcessIdAlive(id));
    } else {
        do {
            WaitPumping(kProcessPollMs, 0);
        } while (!timedOut() && FindProcessWith(lister, path, false) != 0);
    }
}

void WaitProcessGone(const std::string& exePath, int32_t timeoutMs) {
    WaitProcessGoneWith(SystemProcessLister(), exePath, timeoutMs);
}

bool KillProcess(const std::string& exePath, bool fullPathOnly) {
    const DWORD id = FindProcess(exePath, fullPathOnly);
    if (id == 0) return false;
    const KernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    // True means that termination was started; the process may still be listed for a moment.
    return process && TerminateProcess(process.Get(), 0);
}

HANDLE RunProgram(const std::string& commandLine, WORD showState) {
    return RunProgramIn(commandLine, nullptr, showState);
}

HANDLE RunProgramIn(const std::string& commandLine, const char* folder, WORD showState) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showState;
    PROCESS_INFORMATION info{};
    std::string line = commandLine; // the call may write into its command line
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                        &info))
        return nullptr;
    CloseHandle(info.hThread);
    return info.hProcess;
}
