#include "support/win/FileDigest.h"

#include "support/HexBytes.h"
#include "support/Memory.h"
#include "support/win/Cng.h"

namespace {

// Large enough that a file of some megabytes takes few calls, small enough to be
// allocated at every check.
constexpr DWORD kPieceSize = 65536;

// Feeds the whole file to `hash`; true when every byte went in.
bool HashFile(HANDLE file, CngSha256& hash) {
    std::string piece;
    if (!TryResize(piece, kPieceSize)) return false;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, piece.data(), kPieceSize, &read, nullptr)) return false;
        if (read == 0) return true;
        hash.Add(piece.data(), read);
    }
}

} // namespace

bool FileSha256Hex(const std::string& path, std::string& hex) {
    hex.clear();
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    return file && HandleSha256Hex(file.Get(), hex);
}

bool HandleSha256Hex(HANDLE file, std::string& hex) {
    hex.clear();
    ModuleHandle library;
    CngCalls cng;
    if (!LoadCng(library, cng)) return false;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    CngSha256 hash(cng);
    unsigned char digest[kSha256Size];
    const bool read = HashFile(file, hash);
    if (!hash.Finish(digest) || !read) return false;
    hex = LowerHex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
    return true;
}

bool FileMatchesPin(const std::string& path, const std::string& pinHex) {
    std::string hex;
    return FileSha256Hex(path, hex) && hex == pinHex;
}

bool HandleMatchesPin(HANDLE file, const std::string& pinHex) {
    std::string hex;
    return HandleSha256Hex(file, hex) && hex == pinHex;
}
