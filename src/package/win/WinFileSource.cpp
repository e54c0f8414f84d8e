// The kernel's file source: ANSI paths; the file stays open for others to read, write
// and delete, as a running setup file or a download in progress may be.
#include "package/win/HandleFileSource.h"

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
    return FileSourceOf(CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}
