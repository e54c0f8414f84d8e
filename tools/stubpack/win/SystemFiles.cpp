// stubpack's system services on Windows: wide-character calls on long paths.
#include "SystemFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "PathNames.h"
#include "support/TextEdit.h"
#include "support/win/LibrarySearch.h"
#include "win/WidePaths.h"

namespace {

// FILETIME counts 100 ns steps from 1601; this is 1970 on that scale.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000;

// A second has 10,000,000 ticks. Division truncates toward zero, so negative values are rounded
// away from it instead: -1 tick gives -((1 + 9999999) / 10000000) = -1, while 15,000,000 ticks
// give 1.
int64_t SecondsOfFileTime(const FILETIME& time) {
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                               time.dwLowDateTime) -
                          kUnixEpochInFileTime;
    // Whole seconds, rounded down also before 1970.
    return ticks >= 0 ? ticks / 10000000 : -((-ticks + 9999999) / 10000000);
}

// The reverse of SecondsOfFileTime: 0 gives 116444736000000000, split into two 32-bit halves. The
// time must not lie before 1601, that is, below -11644473600 seconds, as the sum would be
// negative.
FILETIME FileTimeOfSeconds(int64_t seconds) {
    const uint64_t ticks = static_cast<uint64_t>(seconds * 10000000 + kUnixEpochInFileTime);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// The temporary files that an interrupt must remove. The console's handler runs on a
// thread of its own: it takes the lock, so that a file being made is either not yet
// there or already listed, removes the listed files and ends the process holding the
// lock, so that no further file is made.
struct ArmedPath {
    std::wstring path;
    // Read and changed under g_armedLock once the entry is listed, so it need not be atomic.
    bool armed = true;
};
// Usable only after StartArming has run.
CRITICAL_SECTION g_armedLock;
// Allocated and not freed, so that it is still there if the handler's thread runs while the
// process is shutting down.
std::vector<ArmedPath*>* g_armedPaths = nullptr;

BOOL WINAPI RemoveOnInterrupt(DWORD /*event*/) {
    // There is no matching leave. A thread that wants to make or disarm a file waits here until
    // the process is gone.
    EnterCriticalSection(&g_armedLock);
    for (const ArmedPath* entry : *g_armedPaths)
        // Our own handles allow the removal; the name goes when the process ends.
        if (entry->armed) DeleteFileW(entry->path.c_str());
    std::fflush(stdout);
    // The exit code is the one Windows gives a process ended by Ctrl+C. Other console events, such
    // as closing the window, end the same way, since the event is not looked at.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// A static local is initialised once even if several threads arrive together. The lock and the
// list come before the handler is registered, because it uses both as soon as it can be called.
void StartArming() {
    static const bool started = [] {
        InitializeCriticalSection(&g_armedLock);
        g_armedPaths = new std::vector<ArmedPath*>;
        SetConsoleCtrlHandler(RemoveOnInterrupt, TRUE);
        return true;
    }();
    (void)started;
}

// A negative offset writes at the file's current position. On a handle like these, a write at an
// offset also moves that position to the end of what was written, unlike pwrite on POSIX.
bool WriteAllAt(HANDLE file, const char* data, size_t size, int64_t offset) {
    while (size > 0) {
        // WriteFile counts in 32 bits, so large data goes out in pieces of at most 1 GiB: 5 GiB
        // take at least five rounds.
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        OVERLAPPED at{};
        if (offset >= 0) {
            // The 64-bit offset travels in two halves: 0x100000010 becomes Offset 0x10 and
            // OffsetHigh 1.
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
        }
        // A write that reports success but no bytes ends the loop as a failure instead of
        // repeating forever.
        if (!WriteFile(file, data, chunk, &done, offset >= 0 ? &at : nullptr) || done == 0)
            return false;
        data += done;
        size -= done;
        if (offset >= 0) offset += done;
    }
    return true;
}

// WritableFile keeps its handle as an integer; this gives it back the type that Windows calls
// take.
HANDLE HandleOf(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The size and time of the file a link leads to.
bool FollowedFileData(const std::wstring& path, uint64_t& size, FILETIME& written, bool& folder) {
    // Without FILE_FLAG_OPEN_REPARSE_POINT the open goes through the link to its target.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened, and asking for the attributes
    // alone needs no right to read the content.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!ok) return false;
    size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    written = info.ftLastWriteTime;
    folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

// Depth first, like its POSIX namesake: the first error ends the walk, and `files` keeps what was
// found until then.
Outcome ListBelow(const std::string& folder, const std::string& relative,
                  std::vector<FoundFile>& files) {
    std::string path = folder;
    if (!relative.empty()) path = JoinPath(folder, relative);
    WIN32_FIND_DATAW found;
    // The basic level leaves out the short 8.3 names, which are not used here. The call already
    // delivers the first entry, hence the do loop.
    const HANDLE search = FindFirstFileExW((WidePath(path) + L"\\*").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return UsageError(path + ": cannot read the folder: " + LastSystemError());
    struct Entry {
        std::string name;
        WIN32_FIND_DATAW data;
    };
    // Gathered first so that the search handle is closed before the recursion, however deep the
    // folders go.
    std::vector<Entry> entries;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") entries.push_back({Utf8Of(name), found});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Ordered by the bytes of the UTF-8 names, as on POSIX, whatever order the file system gives.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
        const std::string below = relative.empty() ? entry.name : relative + "/" + entry.name;
        std::string full = folder;
        // A folder such as "C:\" already ends in a separator. For "C:\in" and "a/b.txt" the result
        // is "C:\in\a\b.txt", while `below` keeps its forward slashes, the same form as on POSIX.
        if (!IsSeparator(full.back())) full += '\\';
        for (char c : below)
            full += c == '/' ? '\\' : c;
        uint64_t size =
            (static_cast<uint64_t>(entry.data.nFileSizeHigh) << 32) | entry.data.nFileSizeLow;
        FILETIME written = entry.data.ftLastWriteTime;
        bool isFolder = (entry.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // For a link the entry describes the link itself, so size, time and kind are taken from
        // its target. A link that leads nowhere fails the listing.
        if ((entry.data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            !FollowedFileData(WidePath(full), size, written, isFolder))
            return UsageError(full + ": cannot read its status: " + LastSystemError());
        if (isFolder) {
            if (auto error = ListBelow(folder, below, files)) return error;
        } else if (entry.data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
            return UsageError(full + ": not a regular file");
        } else {
            files.push_back({full, below, size, SecondsOfFileTime(written)});
        }
    }
    return std::nullopt;
}

// The code page to put back at exit; 0 means that PrepareConsole changed nothing.
UINT g_consoleCodePage = 0;

void RestoreConsole() {
    if (g_consoleCodePage) SetConsoleOutputCP(g_consoleCodePage);
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // The shell is loaded here, after the search is narrowed, not imported: an import
    // would load it and the DLLs it needs before main, from stubpack's folder first.
    using SplitProc = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    const HMODULE shell = LoadSystemLibrary("shell32.dll");
    const auto split = shell ? reinterpret_cast<SplitProc>(reinterpret_cast<void*>(
                                   GetProcAddress(shell, "CommandLineToArgvW")))
                             : nullptr;
    int count = 0;
    LPWSTR* wide = split ? split(GetCommandLineW(), &count) : nullptr;
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8Of(wide[i]));
    LocalFree(wide);
    return arguments;
}

void UseSystemLibrariesOnly() {
    RestrictLibrarySearch();
}

void PrepareConsole() {
    DWORD mode;
    // Fails when the output goes to a file or a pipe, where there is no console to set up.
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;
    const UINT before = GetConsoleOutputCP();
    if (before == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
    // Noted only once the change has worked. The code page belongs to the console, which other
    // programs share and which outlives this process, so it is restored at exit.
    g_consoleCodePage = before;
    std::atexit(RestoreConsole);
}

bool StandardErrorIsTerminal() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::string LastSystemError() {
    // Taken before anything else, as the calls below can replace it.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast and the LocalFree. IGNORE_INSERTS leaves placeholders such as %1 alone, since no
    // arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string message = length ? Utf8Of(std::wstring_view(text, length)) : "";
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", fit to stand inside a longer message.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

Outcome ListFolder(const std::string& folder, std::vector<FoundFile>& files) {
    files.clear();
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return UsageError(folder + ": not a folder (the files to pack)");
    std::string base = folder;
    // "C:\in\" becomes "C:\in", but "C:\" keeps its separator: "C:" alone would mean the current
    // folder of that drive.
    while (base.size() > 1 && IsSeparator(base.back()) && base[base.size() - 2] != ':')
        base.pop_back();
    return ListBelow(base, "", files);
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// "C:x" is not absolute: it depends on the current folder of drive C.
bool IsAbsolutePath(const std::string& path) {
    // "C:\x", "\\server\share", and "\x" (the current drive's root).
    return (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) ||
           (!path.empty() && IsSeparator(path[0]));
}

// Unlike the POSIX version this also resolves "." and "..", by the text alone. If the system call
// fails, the path is returned as it came.
std::string AbsolutePath(const std::string& path) {
    const std::wstring wide = WideOf(path);
    // This first call gives the size with the terminating zero, the second one the length without
    // it: 12 and then 11 for "C:\in\a.txt".
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    // A length not below `size` means that the path no longer fits, which can happen if the
    // current folder changed between the two calls.
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return Utf8Of(full);
}

// Folders count too. The attributes are those of a link itself, so here a link to nothing counts
// as existing.
bool FileExists(const std::string& path) {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// An existing file or folder opened for its identity only (no access to its data).
HANDLE OpenForIdentity(const std::string& path) {
    return CreateFileW(WidePath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

std::string RealPath(const std::string& path) {
    const HANDLE file = OpenForIdentity(path);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::wstring real(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, real.data(), static_cast<DWORD>(real.size()), 0);
    CloseHandle(file);
    if (length == 0 || length >= real.size()) return {};
    real.resize(length);
    if (real.starts_with(L"\\\\?\\UNC\\")) return Utf8Of(L"\\\\" + real.substr(8));
    if (real.starts_with(L"\\\\?\\")) return Utf8Of(real.substr(4));
    return Utf8Of(real);
}

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    for (auto [path, info] : {std::pair{&a, &first}, std::pair{&b, &second}}) {
        const HANDLE file = OpenForIdentity(*path);
        if (file == INVALID_HANDLE_VALUE) return false;
        const BOOL read = GetFileInformationByHandle(file, info);
        CloseHandle(file);
        if (!read) return false;
    }
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

WritableFile::~WritableFile() {
    Close();
}

bool WritableFile::Open(const std::string& path, bool append) {
    Close();
    // FILE_APPEND_DATA without the general write right sends each write to the end of the file.
    // Sharing deletion lets the file be renamed or removed while it is open.
    const HANDLE file =
        CreateFileW(WidePath(path).c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open leaves handle_ closed, as Close set it above.
    if (file != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(file);
    return IsOpen();
}

// Tries up to 100 names and stops at the first file it can create. `path` and armed_ are set only
// on success.
bool WritableFile::OpenTemporary(const std::string& prefix, std::string& path) {
    Close();
    StartArming();
    // Makes names differ between calls that fall within the same clock tick.
    static LONG counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        // Masked to 24 bits, the number fits six hex digits: 0x2A gives "00002a".
        std::snprintf(suffix, sizeof suffix, "%06lx",
                      (GetCurrentProcessId() * 7919ul + GetTickCount() +
                       static_cast<unsigned long>(InterlockedIncrement(&counter))) &
                          0xFFFFFF);
        const std::string candidate = prefix + suffix;
        auto* entry = new ArmedPath{WidePath(candidate)};
        EnterCriticalSection(&g_armedLock);
        // CREATE_NEW fails if the name is taken, so an existing file is not touched.
        const HANDLE file = CreateFileW(entry->path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Fetched before leaving the lock, which could change the last error.
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE) g_armedPaths->push_back(entry);
        LeaveCriticalSection(&g_armedLock);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<intptr_t>(file);
            armed_ = entry;
            path = candidate;
            return true;
        }
        // This entry was not listed, so no handler can see it and it may go; listed entries are
        // kept.
        delete entry;
        // Only a taken name is worth another try. For other errors the code is set again, as the
        // calls since may have changed it, and LastSystemError can then report it.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            SetLastError(error);
            return false;
        }
    }
    return false;
}

void WritableFile::Disarm() {
    if (!armed_) return;
    // Once this returns, the handler will not delete the path. If the handler already holds the
    // lock, the process ends while this waits.
    EnterCriticalSection(&g_armedLock);
    static_cast<ArmedPath*>(armed_)->armed = false;
    LeaveCriticalSection(&g_armedLock);
    armed_ = nullptr;
}

bool WritableFile::Write(std::string_view bytes) {
    return IsOpen() && WriteAllAt(HandleOf(handle_), bytes.data(), bytes.size(), -1);
}

// The offset must not be negative, for WriteAllAt takes that as the current position.
bool WritableFile::WriteAt(int64_t offset, std::string_view bytes) {
    return IsOpen() && WriteAllAt(HandleOf(handle_), bytes.data(), bytes.size(), offset);
}

bool WritableFile::Close() {
    if (!IsOpen()) return true;
    const bool closed = CloseHandle(HandleOf(handle_)) != 0;
    handle_ = kClosed;
    return closed;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    // Write-through makes the call wait until the move is on disk. Copying is not allowed for, so
    // a target on another volume fails.
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const std::string& path) {
    return DeleteFileW(WidePath(path).c_str()) != 0;
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    const std::wstring wide = WidePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // An existing path ends the recursion: a folder is success, a file of that name is failure.
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::string parent = FolderOf(path);
    if (!parent.empty() && parent != path && !MakeFolders(parent)) return false;
    // Someone else may have made the folder since the attributes were read, so that is no failure.
    return CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool SetModifiedTime(const std::string& path, int64_t seconds) {
    // The right to change attributes is enough to set times. A folder cannot be opened this way,
    // so the result for one is false.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME time = FileTimeOfSeconds(seconds);
    // The creation time, the first of the three, stays as it is; access and write time get the
    // same value.
    const bool set = SetFileTime(file, nullptr, &time, &time) != 0;
    CloseHandle(file);
    return set;
}

bool LocalCalendar(int64_t seconds, struct tm& local) {
    const FILETIME time = FileTimeOfSeconds(seconds);
    SYSTEMTIME utc;
    SYSTEMTIME here;
    // Null stands for the time zone currently set on the machine.
    if (!FileTimeToSystemTime(&time, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &here))
        return false;
    // tm_yday and tm_isdst stay zero: nothing here works them out.
    local = tm{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The weekday
    // needs no shift, as both sides count from Sunday as 0.
    local.tm_year = here.wYear - 1900;
    local.tm_mon = here.wMonth - 1;
    local.tm_mday = here.wDay;
    local.tm_hour = here.wHour;
    local.tm_min = here.wMinute;
    local.tm_sec = here.wSecond;
    local.tm_wday = here.wDayOfWeek;
    return true;
}

// The fields must be a real date and time: day 32 gives -1 here, where mktime would roll over into
// the next month. -1 is also the last second before 1970, so it does not tell failure for certain.
int64_t SecondsOfLocalCalendar(const struct tm& local) {
    SYSTEMTIME here{};
    here.wYear = static_cast<WORD>(local.tm_year + 1900);
    here.wMonth = static_cast<WORD>(local.tm_mon + 1);
    here.wDay = static_cast<WORD>(local.tm_mday);
    here.wHour = static_cast<WORD>(local.tm_hour);
    here.wMinute = static_cast<WORD>(local.tm_min);
    here.wSecond = static_cast<WORD>(local.tm_sec);
    SYSTEMTIME utc;
    FILETIME time;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &here, &utc) ||
        !SystemTimeToFileTime(&utc, &time))
        return -1;
    return SecondsOfFileTime(time);
}

int RunCommand(const std::string& command, const std::string& argument, const std::string& folder) {
    wchar_t interpreter[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"COMSPEC", interpreter, MAX_PATH);
    const std::wstring program =
        length > 0 && length < MAX_PATH ? std::wstring(interpreter, length) : L"cmd.exe";
    // "%STUBPACK_FILE%" would be expanded before cmd reads "&", "|" and "^", and a
    // path holding them would become commands; "!STUBPACK_FILE!" is expanded after,
    // and its value is not read again (Wine's cmd still expands "%NAME%" and "!NAME!"
    // in it). Delayed expansion also gives "!" of the command itself a meaning, so only
    // commands that take the path have it.
    const bool takesPath = command.find("%1") != std::string::npos;
    const std::wstring delayed = takesPath ? L"/v:on " : L"";
    // /s: the command between the outer quotes is taken exactly as written.
    std::wstring line = L"\"" + program + L"\" /d " + delayed + L"/s /c \"" +
                        WideOf(ReplaceAll(command, "%1", "!STUBPACK_FILE!")) + L"\"";
    if (!SetEnvironmentVariableW(L"STUBPACK_FILE", WideOf(argument).c_str())) return -1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    std::fflush(stdout);
    std::fflush(stderr);
    PROCESS_INFORMATION process{};
    const std::wstring where = folder.empty() ? std::wstring() : WideOf(AbsolutePath(folder));
    const bool started =
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       where.empty() ? nullptr : where.c_str(), &startup, &process);
    const DWORD error = GetLastError();
    SetEnvironmentVariableW(L"STUBPACK_FILE", nullptr);
    SetLastError(error);
    if (!started) return -1;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return known ? static_cast<int>(code) : -1;
}
