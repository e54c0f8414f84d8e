#include "HttpTestKit.h"

#include <winsock2.h>

#include <algorithm>
#include <cstdlib>

#include "support/win/FileIO.h"
#include "support/win/Folders.h"
#include "support/win/Handles.h"

namespace {

// An unset variable becomes "", because a std::string must not be built from a null pointer.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// False if the time is not a valid date or the file cannot be opened. Only the last write time is
// set; the null arguments leave the creation and access times alone.
bool SetWriteTime(const std::string& path, const SYSTEMTIME& utcTime) {
    FILETIME time;
    if (!SystemTimeToFileTime(&utcTime, &time)) return false;
    FileHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && SetFileTime(file.Get(), nullptr, nullptr, &time);
}

} // namespace

std::string ServerUrl() {
    return Environment("STUB_HTTP_URL");
}

std::string OddServerUrl() {
    return Environment("STUB_HTTP_ODD_URL");
}

std::string NoConnectUrl() {
    return Environment("STUB_HTTP_NOCONNECT_URL");
}

std::string RefusedUrl() {
    // A port bound by this process and never listened on: connections are refused,
    // and no other program can take the port while this one runs.
    static const std::string url = [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        // Never closed on purpose: the open socket is what keeps the port taken until the process
        // ends.
        const SOCKET holder = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        int port = 0;
        // The port in `address` is still 0, which lets the system choose a free one; getsockname
        // then tells which.
        if (bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        return "http://127.0.0.1:" + std::to_string(port) + "/refused.bin";
    }();
    return url;
}

bool PutServerFile(const std::string& name, const std::string& bytes, const SYSTEMTIME& utcTime) {
    const std::string root = Environment("STUB_HTTP_ROOT");
    if (root.empty()) return false;
    std::string path = root + "\\" + name;
    // Names come with the slashes of a URL, as in "noranges/file.bin", and may need a folder that
    // does not exist yet.
    std::replace(path.begin(), path.end(), '/', '\\');
    CreateFolderTree(path.substr(0, path.rfind('\\')));
    // The time is set last, since writing the bytes would replace it with the current time.
    return WriteFileText(path, bytes) && SetWriteTime(path, utcTime);
}

// The same size and seed give the same bytes, and a shorter pattern is the start of a longer one
// with that seed. The arithmetic wraps at 32 bits.
std::string Pattern(size_t size, uint32_t seed) {
    std::string data(size, '\0');
    uint32_t state = seed * 2654435761u;
    for (char& c : data) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after a few steps.
        c = static_cast<char>(state >> 24);
    }
    return data;
}

std::string FileBytes(const std::string& path) {
    return ReadFilePart(path);
}

// The folder must end with a separator, since "*" is appended directly. Sorting makes the result
// independent of the file system's order, with capitals before small letters. A folder that cannot
// be searched gives an empty list, like an empty one.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    FindHandle find(FindFirstFileA((folder + "*").c_str(), &found));
    if (!find) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(find.Get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

// The callback has no parameter for an object, so it finds its recorder here. Recorders should not
// overlap: the newest takes over, and the end of any one clears the pointer.
ProgressRecorder* ProgressRecorder::current_ = nullptr;

StopRequest& DownloadStop() {
    static StopRequest stop;
    return stop;
}

ProgressRecorder::ProgressRecorder() {
    current_ = this;
}

ProgressRecorder::~ProgressRecorder() {
    current_ = nullptr;
}

void ProgressRecorder::Callback(int mode, int minimum, int maximum, int position, int step,
                                const std::string& text) {
    if (!current_) return;
    current_->calls_.push_back({mode, minimum, maximum, position, step, text});
    if (mode != 1) return;
    const int steps = current_->Steps();
    if (steps == current_->abortAtStep_) DownloadStop().StopWork();
    if (steps == current_->actionStep_ && current_->action_) current_->action_();
}

std::string SmallDisk() {
    const std::string disk = Environment("STUB_SMALL_DISK");
    return disk.empty() ? disk : disk + "\\";
}

bool FillDisk(const std::string& folder, const std::string& name) {
    ULARGE_INTEGER free;
    if (!GetDiskFreeSpaceExA(folder.c_str(), &free, nullptr, nullptr)) return false;
    return WriteFileText(folder + name, std::string(static_cast<size_t>(free.QuadPart), 'f'));
}

// Setup calls have mode 0 and are not counted.
int ProgressRecorder::Steps() const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [](const ProgressCall& call) { return call.mode == 1; }));
}
