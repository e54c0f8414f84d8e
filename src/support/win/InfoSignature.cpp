#include "support/win/InfoSignature.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "support/HexBytes.h"
#include "support/win/Cng.h"

namespace {

constexpr ULONG kCoordinateSize = 32; // P-256: X, Y, r and s are 32 bytes each

// The key as CNG imports it: the blob header, then X and Y big-endian.
struct P256PublicBlob {
    BCRYPT_ECCKEY_BLOB header;
    unsigned char xy[2 * kCoordinateSize];
};

bool VerifyDigest(const CngCalls& cng, const std::string& keyXY,
                  unsigned char (&digest)[kSha256Size], std::string& signature) {
    CngAlgorithm algorithm(cng, BCRYPT_ECDSA_P256_ALGORITHM);
    if (!algorithm.Open()) return false;
    P256PublicBlob blob;
    blob.header.dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
    blob.header.cbKey = kCoordinateSize;
    std::memcpy(blob.xy, keyXY.data(), sizeof blob.xy);
    BCRYPT_KEY_HANDLE key = nullptr;
    if (!BCRYPT_SUCCESS(cng.importKeyPair(algorithm.Get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &key,
                                          reinterpret_cast<PUCHAR>(&blob), sizeof blob, 0)))
        return false;
    const bool valid = BCRYPT_SUCCESS(cng.verifySignature(
        key, nullptr, digest, kSha256Size, reinterpret_cast<PUCHAR>(signature.data()),
        static_cast<ULONG>(signature.size()), 0));
    cng.destroyKey(key);
    return valid;
}

} // namespace

bool InfoSignatureValid(const std::string& bytes, const std::string& signatureText,
                        const std::string& publicKeyHex) {
    std::string keyXY;
    std::string signature;
    if (!ParseHexBytes(publicKeyHex, 2 * kCoordinateSize, keyXY) ||
        !ParseHexBytes(signatureText, 2 * kCoordinateSize, signature))
        return false;
    ModuleHandle library;
    CngCalls cng;
    if (!LoadCng(library, cng)) return false;
    unsigned char digest[kSha256Size];
    {
        // An INFO file is a few kilobytes; one that CNG cannot take in one call is refused.
        if (static_cast<uint64_t>(bytes.size()) > ULONG_MAX) return false;
        CngSha256 hash(cng);
        hash.Add(bytes.data(), static_cast<ULONG>(bytes.size()));
        if (!hash.Finish(digest)) return false;
    }
    return VerifyDigest(cng, keyXY, digest, signature);
}
