#include "support/win/FileDigest.h"

#include <windows.h>

#include <bcrypt.h>

#include "support/Memory.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"

namespace {

const char* g_cngLibrary = "bcrypt.dll";

// Bound by name: the kernel imports no CNG, so it still starts where there is none.
const char* const kCngProcNames[] = {"BCryptOpenAlgorithmProvider",
                                     "BCryptCloseAlgorithmProvider",
                                     "BCryptGetProperty",
                                     "BCryptCreateHash",
                                     "BCryptHashData",
                                     "BCryptFinishHash",
                                     "BCryptDestroyHash"};
constexpr int kCngProcCount = sizeof kCngProcNames / sizeof kCngProcNames[0];

struct CngCalls {
    decltype(&BCryptOpenAlgorithmProvider) openAlgorithm;
    decltype(&BCryptCloseAlgorithmProvider) closeAlgorithm;
    decltype(&BCryptGetProperty) getProperty;
    decltype(&BCryptCreateHash) createHash;
    decltype(&BCryptHashData) hashData;
    decltype(&BCryptFinishHash) finishHash;
    decltype(&BCryptDestroyHash) destroyHash;
};

// Large enough that a file of some megabytes takes few calls, small enough to be
// allocated at every check.
constexpr DWORD kPieceSize = 65536;
constexpr ULONG kSha256Size = 32;

bool BindCng(HMODULE library, CngCalls& calls) {
    void* procs[kCngProcCount];
    for (int i = 0; i < kCngProcCount; ++i) {
        procs[i] = reinterpret_cast<void*>(GetProcAddress(library, kCngProcNames[i]));
        if (!procs[i]) return false;
    }
    calls.openAlgorithm = reinterpret_cast<decltype(calls.openAlgorithm)>(procs[0]);
    calls.closeAlgorithm = reinterpret_cast<decltype(calls.closeAlgorithm)>(procs[1]);
    calls.getProperty = reinterpret_cast<decltype(calls.getProperty)>(procs[2]);
    calls.createHash = reinterpret_cast<decltype(calls.createHash)>(procs[3]);
    calls.hashData = reinterpret_cast<decltype(calls.hashData)>(procs[4]);
    calls.finishHash = reinterpret_cast<decltype(calls.finishHash)>(procs[5]);
    calls.destroyHash = reinterpret_cast<decltype(calls.destroyHash)>(procs[6]);
    return true;
}

// Feeds the whole file to a hash of `algorithm`; true when every byte went in and
// the digest came out.
bool HashFile(const CngCalls& cng, BCRYPT_ALG_HANDLE algorithm, HANDLE file,
              unsigned char (&digest)[kSha256Size]) {
    // Vista wants the hash object's memory from the caller (later systems would
    // allocate it themselves); it shares one allocation with the read buffer.
    DWORD objectSize = 0;
    ULONG written = 0;
    if (!BCRYPT_SUCCESS(cng.getProperty(algorithm, BCRYPT_OBJECT_LENGTH,
                                        reinterpret_cast<PUCHAR>(&objectSize), sizeof objectSize,
                                        &written, 0)) ||
        written != sizeof objectSize)
        return false;
    std::string memory;
    if (!TryResize(memory, objectSize + size_t{kPieceSize})) return false;
    auto* object = reinterpret_cast<PUCHAR>(memory.data());
    PUCHAR piece = object + objectSize;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!BCRYPT_SUCCESS(cng.createHash(algorithm, &hash, object, objectSize, nullptr, 0, 0)))
        return false;
    bool ok = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, piece, kPieceSize, &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        if (!BCRYPT_SUCCESS(cng.hashData(hash, piece, read, 0))) {
            ok = false;
            break;
        }
    }
    ok = ok && BCRYPT_SUCCESS(cng.finishHash(hash, digest, kSha256Size, 0));
    cng.destroyHash(hash);
    return ok;
}

} // namespace

void SetCngLibraryName(const char* fileName) {
    g_cngLibrary = fileName;
}

bool FileSha256Hex(const std::string& path, std::string& hex) {
    hex.clear();
    ModuleHandle library(LoadSystemLibrary(g_cngLibrary));
    CngCalls cng;
    if (!library || !BindCng(library.Get(), cng)) return false;
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return false;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(cng.openAlgorithm(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return false;
    unsigned char digest[kSha256Size];
    const bool hashed = HashFile(cng, algorithm, file.Get(), digest);
    cng.closeAlgorithm(algorithm, 0);
    if (!hashed) return false;
    for (unsigned char b : digest) {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    return true;
}

bool FileMatchesPin(const std::string& path, const std::string& pinHex) {
    std::string hex;
    return FileSha256Hex(path, hex) && hex == pinHex;
}
