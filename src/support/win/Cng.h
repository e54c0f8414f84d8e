// The system's CNG (bcrypt.dll), bound by name from the system folder for one check at
// a time: the kernel imports no CNG, so it still starts where there is none (before
// Vista), and there every check that needs it fails closed.
#pragma once

#include <windows.h>

#include <bcrypt.h>

#include <string>

#include "support/win/Handles.h"

struct CngCalls {
    decltype(&BCryptOpenAlgorithmProvider) openAlgorithm;
    decltype(&BCryptCloseAlgorithmProvider) closeAlgorithm;
    decltype(&BCryptGetProperty) getProperty;
    decltype(&BCryptCreateHash) createHash;
    decltype(&BCryptHashData) hashData;
    decltype(&BCryptFinishHash) finishHash;
    decltype(&BCryptDestroyHash) destroyHash;
    decltype(&BCryptImportKeyPair) importKeyPair;
    decltype(&BCryptDestroyKey) destroyKey;
    decltype(&BCryptVerifySignature) verifySignature;
};

// The library and its calls; false when it does not load or lacks any of them.
bool LoadCng(ModuleHandle& library, CngCalls& calls);

// An algorithm provider of CNG, closed by its owner.
class CngAlgorithm {
  public:
    CngAlgorithm(const CngCalls& cng, const wchar_t* name);
    ~CngAlgorithm();
    CngAlgorithm(const CngAlgorithm&) = delete;
    CngAlgorithm& operator=(const CngAlgorithm&) = delete;
    bool Open() const { return handle_ != nullptr; }
    BCRYPT_ALG_HANDLE Get() const { return handle_; }

  private:
    const CngCalls& cng_;
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

inline constexpr ULONG kSha256Size = 32;

// A SHA-256 fed in pieces. Every step fails closed: once one call fails, Finish does.
class CngSha256 {
  public:
    explicit CngSha256(const CngCalls& cng);
    ~CngSha256();
    CngSha256(const CngSha256&) = delete;
    CngSha256& operator=(const CngSha256&) = delete;
    void Add(const void* bytes, ULONG size);
    // The digest of everything added; false when any step failed.
    bool Finish(unsigned char (&digest)[kSha256Size]);

  private:
    const CngCalls& cng_;
    CngAlgorithm algorithm_;
    // Vista wants the hash object's memory from the caller (later systems would
    // allocate it themselves).
    std::string object_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
    bool ok_ = false;
};

// For tests: the library that CNG is loaded from ("bcrypt.dll"); naming one that does
// not load, or that lacks CNG's functions, shows that the checks then fail closed.
void SetCngLibraryName(const char* fileName);
