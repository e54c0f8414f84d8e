// stubpack's system services on Linux and other POSIX systems.
#include "SystemFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include "PathNames.h"
#include "posix/ShellScript.h"

// POSIX leaves the declaration of this variable to the program. RunCommand passes it on, so that
// the shell starts with our own environment.
extern char** environ;

namespace {

// The temporary files that an interrupt must remove. A build may hold several at once
// (the volumes of a set); each entry is made before it is published and only its flag
// changes afterwards, so that the signal handler can walk the list at any moment.
struct ArmedPath {
    // Cleared by Disarm and read by the signal handler, hence atomic.
    std::atomic<bool> armed{true};
    char path[4096];
    ArmedPath* next = nullptr;
};
std::atomic<ArmedPath*> g_armedPaths{nullptr};

// Runs in signal context, so it keeps to atomic loads, unlink and the signal calls and takes no
// lock. With the default action back in place, the raised signal ends the process as if it had not
// been caught, and the parent sees which signal it was.
void RemoveOnSignal(int signalNumber) {
    for (ArmedPath* entry = g_armedPaths.load(); entry; entry = entry->next)
        if (entry->armed.load()) ::unlink(entry->path);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Entries are never freed: a handler may be walking the list. There are a few per run.
ArmedPath* Arm(const std::string& path) {
    // Room for the terminating zero is needed: 4095 characters fit, 4096 do not. A null result
    // means that the file goes unlisted, so an interrupt will not remove it; OpenTemporary carries
    // on regardless.
    if (path.size() >= sizeof ArmedPath::path) return nullptr;
    auto* entry = new (std::nothrow) ArmedPath;
    if (!entry) return nullptr;
    std::memcpy(entry->path, path.c_str(), path.size() + 1);
    // The link is set before the entry becomes the head, so a handler that runs between these two
    // lines still finds the old list whole.
    entry->next = g_armedPaths.load();
    g_armedPaths.store(entry);
    std::signal(SIGINT, RemoveOnSignal);
    std::signal(SIGTERM, RemoveOnSignal);
    std::signal(SIGHUP, RemoveOnSignal);
    return entry;
}

// A negative offset writes at the file's current position, any other at that offset without moving
// the position. The loop makes up for short writes: if 4 of 10 bytes for offset 100 get out, the
// next round writes 6 bytes at 104.
bool WriteAll(int fd, const char* data, size_t size, int64_t offset) {
    while (size > 0) {
        const ssize_t done = offset < 0 ? ::write(fd, data, size)
                                        : ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        // Zero progress counts as failure too; repeating it could loop forever.
        if (done <= 0) return false;
        data += done;
        size -= static_cast<size_t>(done);
        if (offset >= 0) offset += done;
    }
    return true;
}

int64_t ModifiedSeconds(const struct stat& info) {
    return static_cast<int64_t>(info.st_mtime);
}

// Walks the tree depth first and appends to `files`. With folder "/in", relative "a" and an entry
// "b.txt", the file is recorded as "/in/a/b.txt" and, below the folder, "a/b.txt". The first error
// ends the whole walk and leaves in `files` what was found before it.
Outcome ListBelow(const std::string& folder, const std::string& relative,
                  std::vector<FoundFile>& files) {
    const std::string path = relative.empty() ? folder : folder + "/" + relative;
    DIR* directory = ::opendir(path.c_str());
    if (!directory) return UsageError(path + ": cannot read the folder: " + LastSystemError());
    // The names are gathered and the folder closed before going deeper, so nested folders do not
    // hold descriptors open.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(directory);
    // readdir gives names in no set order; sorting by bytes makes the same tree list the same way
    // each time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string below = relative.empty() ? name : relative + "/" + name;
        const std::string full = folder + "/" + below;
        struct stat info {};
        // stat, not lstat: linked files and folders count as what they link to.
        if (::stat(full.c_str(), &info) != 0)
            return UsageError(full + ": cannot read its status: " + LastSystemError());
        if (S_ISDIR(info.st_mode)) {
            if (auto error = ListBelow(folder, below, files)) return error;
        } else if (S_ISREG(info.st_mode)) {
            files.push_back(
                {full, below, static_cast<uint64_t>(info.st_size), ModifiedSeconds(info)});
        } else {
            return UsageError(full + ": not a regular file");
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void UseSystemLibrariesOnly() {}

void PrepareConsole() {}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

// Reads errno, so it has to be called before another system call can overwrite the failure's code.
std::string LastSystemError() {
    return std::strerror(errno);
}

Outcome ListFolder(const std::string& folder, std::vector<FoundFile>& files) {
    files.clear();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return UsageError(folder + ": not a folder (the files to pack)");
    // Trailing slashes go so that joined paths have a single one: "/in//" becomes "/in". The size
    // test keeps "/" itself.
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return ListBelow(base, "", files);
}

bool IsSeparator(char c) {
    return c == '/';
}

bool IsAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// An absolute path comes back as given, with "." and ".." left in it. If the current folder cannot
// be told, the relative path is returned unchanged, so callers get no sign of failure.
std::string AbsolutePath(const std::string& path) {
    if (IsAbsolutePath(path)) return path;
    // With a null buffer getcwd allocates one of the needed size, which is ours to free.
    char* here = ::getcwd(nullptr, 0);
    if (!here) return path;
    const std::string absolute = JoinPath(here, path);
    std::free(here);
    return absolute;
}

// Folders count as well. Links are followed, so a link to nothing counts as absent, and so does a
// path that stat may not reach.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string result = real;
    std::free(real);
    return result;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Closing does not disarm: a temporary file stays on the handler's list until Disarm is called.
WritableFile::~WritableFile() {
    Close();
}

bool WritableFile::Open(const std::string& path, bool append) {
    Close();
    // O_CLOEXEC keeps the descriptor out of the commands started by RunCommand.
    const int flags = O_WRONLY | O_CLOEXEC | O_CREAT | (append ? O_APPEND : O_TRUNC);
    handle_ = ::open(path.c_str(), flags, 0666);
    return IsOpen();
}

// On success the file is open, armed and named in `path`. `path` is set as soon as the file
// exists, so it also names the file when the last step, setting the permissions, fails.
bool WritableFile::OpenTemporary(const std::string& prefix, std::string& path) {
    Close();
    std::string pattern = prefix + "XXXXXX";
    // An interrupt between the file's creation and its arming would leave the file:
    // the signals wait until the file is known to the handler.
    sigset_t interrupts;
    // The caller's own mask is kept and put back later, since some of these signals may have been
    // blocked already.
    sigset_t before;
    sigemptyset(&interrupts);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&interrupts, signalNumber);
    pthread_sigmask(SIG_BLOCK, &interrupts, &before);
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
        handle_ = fd;
        path = pattern;
        armed_ = Arm(pattern);
    }
    // A signal that came in meanwhile is delivered from here on, when the handler can find the
    // file. This runs on failure too, or the signals would stay blocked.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) return false;
    // The permissions a newly created file would have, not mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask can be read only by setting it, hence the two calls above. With a umask of 022 the
    // file gets 0666 & ~022 = 0644.
    return ::fchmod(fd, 0666 & ~mask) == 0;
}

// Afterwards the handler leaves the path alone, whatever file then bears that name. The entry
// stays in the list with its flag down. Calling this with nothing armed, or twice, does nothing.
void WritableFile::Disarm() {
    if (armed_) static_cast<ArmedPath*>(armed_)->armed = false;
    armed_ = nullptr;
}

bool WritableFile::Write(std::string_view bytes) {
    return IsOpen() && WriteAll(static_cast<int>(handle_), bytes.data(), bytes.size(), -1);
}

// The offset must not be negative, as that would select a write at the current position. On Linux,
// pwrite ignores the offset of a file opened for appending, so this belongs with files opened
// without `append`.
bool WritableFile::WriteAt(int64_t offset, std::string_view bytes) {
    return IsOpen() && WriteAll(static_cast<int>(handle_), bytes.data(), bytes.size(), offset);
}

// May be called again: a closed file gives true. The result matters after writing, as some write
// errors show up only here, and the destructor drops it.
bool WritableFile::Close() {
    if (!IsOpen()) return true;
    const bool closed = ::close(static_cast<int>(handle_)) == 0;
    // Forgotten even when close failed: Linux has released the number by then, and a second close
    // could hit a file opened since.
    handle_ = kClosed;
    return closed;
}

// The target is replaced in one step, so readers see the old file or the new one. Both paths must
// be on the same file system.
bool RenameReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool MakeFolders(const std::string& path) {
    struct stat info {};
    // For an empty path stat is not called and `info` is still all zero, which is no folder, so
    // the result is false. An existing path succeeds only if it is a folder.
    if (path.empty() || ::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::string parent = FolderOf(path);
    // Parents are made first, going up until one exists. The comparison with `path` stops the
    // recursion at a path that is its own parent.
    if (!parent.empty() && parent != path && !MakeFolders(parent)) return false;
    // EEXIST is accepted because another process may have made the folder since the check.
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool SetModifiedTime(const std::string& path, int64_t seconds) {
    // The first entry is the access time, the second the modification time; both get the same
    // whole second.
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                      {static_cast<time_t>(seconds), 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool LocalCalendar(int64_t seconds, struct tm& local) {
    const time_t when = static_cast<time_t>(seconds);
    return localtime_r(&when, &local) != nullptr;
}

int64_t SecondsOfLocalCalendar(const struct tm& local) {
    struct tm copy = local;
    // A negative value lets mktime work out whether summer time applied. It works on a copy
    // because mktime rewrites the fields it is given.
    copy.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&copy));
}

int RunCommand(const std::string& command, const std::string& argument, const std::string& folder) {
    // The shell changes to the folder itself: posix_spawn has no portable way to.
    std::string script = ShellScriptWithArgument(command);
    if (!folder.empty()) script = "cd -- \"$2\" || exit\n" + script;
    std::vector<const char*> arguments = {"sh", "-c", script.c_str(), "sh", argument.c_str()};
    if (!folder.empty()) arguments.push_back(folder.c_str());
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(arguments.data()),
                      environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
