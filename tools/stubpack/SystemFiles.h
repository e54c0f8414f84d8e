// What stubpack asks of the system: files and folders named by UTF-8 paths, the local
// calendar, commands, the console. posix/SystemFiles.cpp and win/SystemFiles.cpp
// implement it; everything else in stubpack is the same on both. On Windows a path
// may be longer than MAX_PATH and hold any Unicode character.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "ToolError.h"

// DLLs from the system folder only, never from stubpack's folder or the current one
// (Windows: the kernel's own narrowing); called first thing in main.
void UseSystemLibrariesOnly();
// The program's arguments as UTF-8 (on Windows taken from the wide command line).
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Console output in UTF-8 where the console needs telling.
void PrepareConsole();
bool StandardErrorIsTerminal();

// The text of the system's last error (errno, GetLastError).
std::string LastSystemError();

struct FoundFile {
    std::string path;     // the folder's path joined with `relative`
    std::string relative; // below the folder, "/" between its parts
    uint64_t size = 0;
    int64_t modified = 0; // seconds since 1970-01-01 UTC
};
// Every regular file below `folder`, links to files and folders followed. A folder that
// cannot be read, or an entry that is neither a file nor a folder, is an error.
Outcome ListFolder(const std::string& folder, std::vector<FoundFile>& files);

// Paths as text: a separator is "/" (and "\" on Windows).
bool IsSeparator(char c);
bool IsAbsolutePath(const std::string& path);
std::string AbsolutePath(const std::string& path);
bool FileExists(const std::string& path);
// The absolute path of an existing file or folder with its links resolved, as the
// system names it; empty when it cannot be found.
std::string RealPath(const std::string& path);
// True when both paths name one existing file or folder (by its identity, whatever
// links or letter case lead to it).
bool SameFile(const std::string& a, const std::string& b);

// A file opened for writing. Closed by Close or the destructor.
class WritableFile {
  public:
    WritableFile() = default;
    ~WritableFile();
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;

    // A new file (an existing one of the name is emptied), or the end of an existing one.
    bool Open(const std::string& path, bool append);
    // A new file of a unique name that starts with `prefix`, which an interrupt of the
    // program (Ctrl+C, a request to end it) removes until Disarm.
    bool OpenTemporary(const std::string& prefix, std::string& path);
    void Disarm();
    bool IsOpen() const { return handle_ != kClosed; }
    bool Write(std::string_view bytes);
    bool WriteAt(int64_t offset, std::string_view bytes);
    bool Close();

  private:
    static constexpr intptr_t kClosed = -1;
    intptr_t handle_ = kClosed; // a descriptor, or a HANDLE
    void* armed_ = nullptr;     // the interrupt's entry for a temporary file
};

// Gives `from` the name `to`, replacing a file of that name.
bool RenameReplacing(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// The folder and those above it that are missing.
bool MakeFolders(const std::string& path);
bool SetModifiedTime(const std::string& path, int64_t seconds);

// The local calendar: the broken-down local time of `seconds` since 1970 UTC, and back
// (-1 for a time that does not exist).
bool LocalCalendar(int64_t seconds, struct tm& local);
int64_t SecondsOfLocalCalendar(const struct tm& local);

// Runs `command` through the system's command interpreter (/bin/sh, cmd.exe) in
// `folder` (the current one when empty) and waits; its exit code, or -1 when it could
// not be started. Its output goes where stubpack's goes. "%1" in `command` stands for
// `argument`, which reaches the interpreter as a value and is never read as command
// text (whatever quotes, ";", "&", "|", "^", "%" or "$( )" it holds): /bin/sh gets it
// as its "$1"; cmd.exe gets it in the variable STUBPACK_FILE as "!STUBPACK_FILE!",
// which its delayed expansion (on for a command with "%1") fills in after the line
// has been parsed.
int RunCommand(const std::string& command, const std::string& argument, const std::string& folder);
