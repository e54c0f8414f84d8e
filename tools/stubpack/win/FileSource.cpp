// stubpack's file source on Windows: files named by UTF-8 paths of any length, opened
// by wide path and read through the kernel's source over a handle.
#include "package/win/HandleFileSource.h"
#include "win/WidePaths.h"

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
    return FileSourceOf(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}
