#include "support/win/ProcessLists.h"

#include <tlhelp32.h>

#include <algorithm>

#include "support/win/Handles.h"
#include "support/win/LibrarySearch.h"

namespace {

// A null `module` gives a null pointer, so a library that failed to load looks the same as a
// missing function. `Function` must match the export's real signature and calling convention,
// since nothing checks the cast.
template <typename Function> Function BindProc(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct PsapiFunctions {
    using EnumProcessesProc = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
    using EnumProcessModulesProc = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
    using ModuleNameProc = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);

    EnumProcessesProc enumProcesses = nullptr;
    EnumProcessModulesProc enumProcessModules = nullptr;
    ModuleNameProc getModuleBaseName = nullptr;
    ModuleNameProc getModuleFileNameEx = nullptr;
};

// PSAPI is loaded on first use, from the system folder only, and stays loaded.
const PsapiFunctions& Psapi() {
    // Initialised once, even when several threads arrive together.
    static const PsapiFunctions functions = [] {
        const HMODULE module = LoadSystemLibrary("PSAPI.dll");
        PsapiFunctions bound;
        bound.enumProcesses = BindProc<PsapiFunctions::EnumProcessesProc>(module, "EnumProcesses");
        bound.enumProcessModules =
            BindProc<PsapiFunctions::EnumProcessModulesProc>(module, "EnumProcessModules");
        bound.getModuleBaseName =
            BindProc<PsapiFunctions::ModuleNameProc>(module, "GetModuleBaseNameA");
        bound.getModuleFileNameEx =
            BindProc<PsapiFunctions::ModuleNameProc>(module, "GetModuleFileNameExA");
        return bound;
    }();
    return functions;
}

struct ToolHelpFunctions {
    using SnapshotProc = HANDLE(WINAPI*)(DWORD, DWORD);
    using ProcessWalkProc = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);

    SnapshotProc createSnapshot = nullptr;
    ProcessWalkProc first = nullptr;
    ProcessWalkProc next = nullptr;
};

// ToolHelp lives in kernel32, which every program has loaded; older NT versions lack it.
const ToolHelpFunctions& ToolHelp() {
    static const ToolHelpFunctions functions = [] {
        const HMODULE kernel = GetModuleHandleA(kKernelLibrary);
        ToolHelpFunctions bound;
        bound.createSnapshot =
            BindProc<ToolHelpFunctions::SnapshotProc>(kernel, "CreateToolhelp32Snapshot");
        bound.first = BindProc<ToolHelpFunctions::ProcessWalkProc>(kernel, "Process32First");
        bound.next = BindProc<ToolHelpFunctions::ProcessWalkProc>(kernel, "Process32Next");
        return bound;
    }();
    return functions;
}

// Each module name is at most 255 characters.
constexpr DWORD kModuleNameSize = 256;

std::optional<std::string> ModuleName(PsapiFunctions::ModuleNameProc query, HANDLE process,
                                      HMODULE module) {
    char buffer[kModuleNameSize];
    const DWORD length = query(process, module, buffer, kModuleNameSize);
    if (length == 0) return std::nullopt;
    // The cap keeps the terminating zero out should the call report the whole buffer as filled.
    return std::string(buffer, std::min(length, kModuleNameSize - 1));
}

} // namespace

std::vector<DWORD> ProcessIdList() {
    const PsapiFunctions& psapi = Psapi();
    if (!psapi.enumProcesses) return {};
    // Offered room that comes back full may have been too small: grow and ask again.
    constexpr size_t kStep = 1024 / sizeof(DWORD);
    std::vector<DWORD> ids(kStep);
    for (;;) {
        const DWORD offered = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        DWORD filled = 0;
        if (!psapi.enumProcesses(ids.data(), offered, &filled)) return {};
        // With 300 processes the first call fills all 1024 bytes, so the list grows from 256 to
        // 512 entries; the second fills 1200 of 2048 bytes and the list is cut to 300.
        if (filled < offered) {
            ids.resize(filled / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() + kStep);
    }
}

bool IsProcessIdAlive(DWORD processId) {
    const std::vector<DWORD> ids = ProcessIdList();
    // An enumeration that failed gives an empty list, so the answer is then false too.
    return std::find(ids.begin(), ids.end(), processId) != ids.end();
}

std::optional<ProcessImage> ProcessImageOf(DWORD processId) {
    const PsapiFunctions& psapi = Psapi();
    if (!psapi.enumProcessModules || !psapi.getModuleBaseName || !psapi.getModuleFileNameEx)
        return std::nullopt;
    const KernelHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) return std::nullopt;
    // The first module of a process is its executable.
    HMODULE executable = nullptr;
    DWORD needed = 0;
    // There is room for one handle only; `needed` counts the bytes for all modules and may exceed
    // that room without the call failing.
    if (!psapi.enumProcessModules(process.Get(), &executable, sizeof(executable), &needed) ||
        needed == 0)
        return std::nullopt;
    auto fullPath = ModuleName(psapi.getModuleFileNameEx, process.Get(), executable);
    auto baseName = ModuleName(psapi.getModuleBaseName, process.Get(), executable);
    // Both names or nothing: a caller does not get a half-filled image.
    if (!fullPath || !baseName) return std::nullopt;
    return ProcessImage{std::move(*fullPath), std::move(*baseName)};
}

std::vector<SnapshotProcess> ProcessSnapshot() {
    const ToolHelpFunctions& toolHelp = ToolHelp();
    if (!toolHelp.createSnapshot || !toolHelp.first || !toolHelp.next) return {};
    // Failure is INVALID_HANDLE_VALUE here, not null as with OpenProcess.
    const SnapshotHandle snapshot(toolHelp.createSnapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return {};
    std::vector<SnapshotProcess> processes;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = toolHelp.first(snapshot.Get(), &entry); more;
         more = toolHelp.next(snapshot.Get(), &entry)) {
        // The length is bounded by the array, so a name without a terminating zero is not read
        // past its end.
        const size_t length = strnlen(entry.szExeFile, sizeof(entry.szExeFile));
        processes.push_back({entry.th32ProcessID, std::string(entry.szExeFile, length)});
    }
    return processes;
}
