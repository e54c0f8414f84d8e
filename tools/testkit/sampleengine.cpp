// sampleengine: the demo's setup engine, a real little installer. The kernel starts it
// in the folder it extracted the package to; it copies every other file of that folder
// (subfolders too) to the install folder (/InstallDir=, default C:\StubDemo), writes
// "install.log" there with what it did, tells the kernel that it completed its work
// by deleting the hand-over atom of its /TH_ID=, and ends with 0 (1 when a file could
// not be copied).
#include <windows.h>

#include <string>

#include "package/win/EngineHandOver.h"
#include "support/win/CommandLine.h"

namespace {

std::string g_log;

bool CopyTree(const std::string& from, const std::string& to, const std::string& skip) {
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string source = from + "\\" + name;
        const std::string target = to + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ok = CopyTree(source, target, skip) && ok;
        } else if (lstrcmpiA(source.c_str(), skip.c_str()) != 0) {
            const bool copied = CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
            g_log += (copied ? "copied " : "FAILED ") + target + "\r\n";
            ok = copied && ok;
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return ok;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string self = exe;
    const std::string folder = self.substr(0, self.rfind('\\'));
    std::string installDir = SwitchValue("/InstallDir=");
    if (installDir.empty()) installDir = "C:\\StubDemo";

    g_log = "Stub demo installation\r\nfrom " + folder + "\r\nto " + installDir + "\r\n";
    const bool ok = CopyTree(folder, installDir, self);
    if (ok && ReportWorkCompleted()) g_log += "told the kernel: done\r\n";
    g_log += std::string("started from ") + SwitchValue("/OriginExe=") + "\r\n";
    HANDLE log = CreateFileA((installDir + "\\install.log").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(log, g_log.data(), static_cast<DWORD>(g_log.size()), &written, nullptr);
        CloseHandle(log);
    }
    return ok ? 0 : 1;
}
