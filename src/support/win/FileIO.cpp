#include "support/win/FileIO.h"

#include <limits>

#include "support/Memory.h"
#include "support/WritePlan.h"
#include "support/win/Handles.h"

namespace {

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
// ReadFile and WriteFile count in 32 bits; larger transfers go in pieces of this size.
constexpr uint64_t kMaxTransfer = 0x40000000;

// Writers that append to one file at the same time (a kernel and its agent copy
// writing their log) take turns: each holds an exclusive lock on a byte far past any
// data while it moves to the end and writes, so that no writer moves to an end that
// another is about to write past and overwrites its lines. Without locks (a file
// system that has none) the write goes ahead alone.
class AppendTurn {
  public:
    explicit AppendTurn(HANDLE file) : file_(file) {
        OVERLAPPED place = Place();
        locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place) != FALSE;
    }
    ~AppendTurn() {
        OVERLAPPED place = Place();
        if (locked_) UnlockFileEx(file_, 0, 1, 0, &place);
    }
    AppendTurn(const AppendTurn&) = delete;
    AppendTurn& operator=(const AppendTurn&) = delete;

  private:
    static OVERLAPPED Place() {
        OVERLAPPED place{};
        place.OffsetHigh = 0x7FFFFFFF;
        return place;
    }
    HANDLE file_;
    bool locked_;
};

// Writes `data` in calls of `chunk` bytes (the last one shorter); false at the first
// call that fails or writes nothing.
bool WriteInChunks(HANDLE file, std::string_view data, uint64_t chunk) {
    uint64_t done = 0;
    while (done < data.size()) {
        const uint64_t left = data.size() - done;
        const DWORD ask = static_cast<DWORD>(left < chunk ? left : chunk);
        DWORD written = 0;
        if (!WriteFile(file, data.data() + done, ask, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Creates or truncates `fileName` (exclusive access), or with `append` opens it (shared,
// created when missing) at its end, and writes `data` in calls of `chunk` bytes.
bool WriteToFile(const std::string& fileName, std::string_view data, uint32_t fileDate, bool append,
                 uint64_t chunk) {
    FileHandle file(CreateFileA(fileName.c_str(), GENERIC_WRITE, append ? kShareReadWrite : 0,
                                nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    if (append) {
        AppendTurn turn(file.Get());
        // Writing anywhere else than at the end would overwrite what is there.
        if (SeekFile(file.Get(), FILE_END, 0) < 0 || !WriteInChunks(file.Get(), data, chunk))
            return false;
    } else if (!WriteInChunks(file.Get(), data, chunk)) {
        return false;
    }
    SetFileDosDate(file.Get(), fileDate);
    return true;
}

} // namespace

void SetFileDosDate(HANDLE file, uint32_t fileDate) {
    if (fileDate == 0) return;
    FILETIME local;
    FILETIME universal;
    if (DosDateTimeToFileTime(HIWORD(fileDate), LOWORD(fileDate), &local) &&
        LocalFileTimeToFileTime(&local, &universal))
        SetFileTime(file, nullptr, nullptr, &universal);
}

uint32_t FileDosDate(const std::string& fileName) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    WORD date = 0;
    WORD time = 0;
    if (!GetFileAttributesExA(fileName.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
        !FileTimeToDosDateTime(&local, &date, &time))
        return 0;
    return (static_cast<uint32_t>(date) << 16) | time;
}

int64_t SeekFile(HANDLE file, int origin, int64_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file, distance, &position, static_cast<DWORD>(origin))) return -1;
    return position.QuadPart;
}

uint64_t HandleFileSize(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return 0;
    return static_cast<uint64_t>(size.QuadPart);
}

uint64_t FileSizeOf(const std::string& fileName) {
    WIN32_FIND_DATAA found;
    FindHandle find(FindFirstFileA(fileName.c_str(), &found));
    if (!find) return 0;
    return (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

std::string ReadFilePart(const std::string& fileName, uint64_t maxLen, int64_t offset) {
    FileHandle file(CreateFileA(fileName.c_str(), GENERIC_READ, kShareReadWrite, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    const uint64_t size = HandleFileSize(file.Get());
    if (offset < 0 || static_cast<uint64_t>(offset) >= size) return {};
    uint64_t count = size - static_cast<uint64_t>(offset);
    if (maxLen != 0 && maxLen < count) count = maxLen;
    if (count > std::numeric_limits<size_t>::max() || SeekFile(file.Get(), 0, offset) != offset)
        return {};
    std::string data;
    if (!TryResize(data, static_cast<size_t>(count))) return {}; // more than this process can hold
    uint64_t done = 0;
    while (done < count) {
        const uint64_t left = count - done;
        DWORD got = 0;
        if (!ReadFile(file.Get(), data.data() + done,
                      static_cast<DWORD>(left < kMaxTransfer ? left : kMaxTransfer), &got,
                      nullptr) ||
            got == 0)
            return {};
        done += got;
    }
    return data;
}

bool WriteFileText(const std::string& fileName, std::string_view data, uint32_t fileDate,
                   bool append) {
    return WriteToFile(fileName, data, fileDate, append, WriteChunkSize(data.size()));
}

bool AppendToFile(const std::string& fileName, std::string_view data, uint32_t fileDate) {
    return data.size() <= kMaxTransfer && WriteToFile(fileName, data, fileDate, true, data.size());
}

FileHandle OpenForAppending(const std::string& fileName) {
    FileHandle file(CreateFileA(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file && SeekFile(file.Get(), FILE_END, 0) < 0) file.Reset();
    return file;
}

bool WriteAll(HANDLE file, std::string_view data) {
    return WriteInChunks(file, data, kMaxTransfer);
}
