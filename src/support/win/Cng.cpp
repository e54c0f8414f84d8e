#include "support/win/Cng.h"

#include "support/Memory.h"
#include "support/win/LibrarySearch.h"

namespace {

// Null for the system's library (no writable pointer with a start value: such data
// takes a file block of its own).
const char* g_cngLibrary = nullptr;

// In the order of the members of CngCalls.
const char* const kCngProcNames[] = {"BCryptOpenAlgorithmProvider",
                                     "BCryptCloseAlgorithmProvider",
                                     "BCryptGetProperty",
                                     "BCryptCreateHash",
                                     "BCryptHashData",
                                     "BCryptFinishHash",
                                     "BCryptDestroyHash",
                                     "BCryptImportKeyPair",
                                     "BCryptDestroyKey",
                                     "BCryptVerifySignature"};
constexpr int kCngProcCount = sizeof kCngProcNames / sizeof kCngProcNames[0];
// Stops the build when a member is added without its name, or the reverse; a wrong order goes
// unnoticed.
static_assert(sizeof(CngCalls) == kCngProcCount * sizeof(void*));

} // namespace

// Only the pointer is kept, so the text must stay valid for later LoadCng calls; null restores the
// default.
void SetCngLibraryName(const char* fileName) {
    g_cngLibrary = fileName;
}

bool LoadCng(ModuleHandle& library, CngCalls& calls) {
    library.Reset(LoadSystemLibrary(g_cngLibrary ? g_cngLibrary : "bcrypt.dll"));
    if (!library) return false;
    // Every name is resolved before calls is written, so a missing function leaves the table
    // untouched.
    void* procs[kCngProcCount];
    for (int i = 0; i < kCngProcCount; ++i) {
        procs[i] = reinterpret_cast<void*>(GetProcAddress(library.Get(), kCngProcNames[i]));
        if (!procs[i]) return false;
    }
    calls.openAlgorithm = reinterpret_cast<decltype(calls.openAlgorithm)>(procs[0]);
    calls.closeAlgorithm = reinterpret_cast<decltype(calls.closeAlgorithm)>(procs[1]);
    calls.getProperty = reinterpret_cast<decltype(calls.getProperty)>(procs[2]);
    calls.createHash = reinterpret_cast<decltype(calls.createHash)>(procs[3]);
    calls.hashData = reinterpret_cast<decltype(calls.hashData)>(procs[4]);
    calls.finishHash = reinterpret_cast<decltype(calls.finishHash)>(procs[5]);
    calls.destroyHash = reinterpret_cast<decltype(calls.destroyHash)>(procs[6]);
    calls.importKeyPair = reinterpret_cast<decltype(calls.importKeyPair)>(procs[7]);
    calls.destroyKey = reinterpret_cast<decltype(calls.destroyKey)>(procs[8]);
    calls.verifySignature = reinterpret_cast<decltype(calls.verifySignature)>(procs[9]);
    return true;
}

CngAlgorithm::CngAlgorithm(const CngCalls& cng, const wchar_t* name) : cng_(cng) {
    if (!BCRYPT_SUCCESS(cng_.openAlgorithm(&handle_, name, nullptr, 0))) handle_ = nullptr;
}

CngAlgorithm::~CngAlgorithm() {
    if (handle_) cng_.closeAlgorithm(handle_, 0);
}

CngSha256::CngSha256(const CngCalls& cng) : cng_(cng), algorithm_(cng, BCRYPT_SHA256_ALGORITHM) {
    if (!algorithm_.Open()) return;
    DWORD objectSize = 0;
    ULONG written = 0;
    // The provider decides how much memory its hash object takes. A return from here leaves ok_
    // false, so Add does nothing and Finish fails.
    if (!BCRYPT_SUCCESS(cng_.getProperty(algorithm_.Get(), BCRYPT_OBJECT_LENGTH,
                                         reinterpret_cast<PUCHAR>(&objectSize), sizeof objectSize,
                                         &written, 0)) ||
        written != sizeof objectSize || !TryResize(object_, objectSize))
        return;
    // The hash lives inside this buffer, so object_ must not be resized while hash_ exists.
    auto* object = reinterpret_cast<PUCHAR>(object_.data());
    ok_ = BCRYPT_SUCCESS(
        cng_.createHash(algorithm_.Get(), &hash_, object, objectSize, nullptr, 0, 0));
    if (!ok_) hash_ = nullptr;
}

// This body runs before the members are destroyed, so the hash goes while its memory and its
// provider still exist.
CngSha256::~CngSha256() {
    if (hash_) cng_.destroyHash(hash_);
}

// The const_cast only satisfies the parameter type: BCryptHashData does not change its input.
void CngSha256::Add(const void* bytes, ULONG size) {
    if (ok_ && size > 0)
        ok_ = BCRYPT_SUCCESS(
            cng_.hashData(hash_, static_cast<PUCHAR>(const_cast<void*>(bytes)), size, 0));
}

bool CngSha256::Finish(unsigned char (&digest)[kSha256Size]) {
    ok_ = ok_ && BCRYPT_SUCCESS(cng_.finishHash(hash_, digest, kSha256Size, 0));
    const bool done = ok_;
    ok_ = false; // a finished hash takes nothing more
    return done;
}
