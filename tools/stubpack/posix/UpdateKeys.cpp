#include "UpdateKeys.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "SystemFiles.h"
#include "WholeFile.h"
#include "support/HexBytes.h"

namespace {

// P-256 works with 256-bit numbers, so a coordinate, and likewise r or s of a signature, takes 32
// bytes. Two of them make the 64 bytes that the length checks expect.
constexpr int kCoordinateSize = 32;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
// For a file made by CreateExclusive this also closes the descriptor, which is why the writer
// resets its Bio before it removes a file.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
struct MdContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SignatureFree {
    void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;
using Bignum = std::unique_ptr<BIGNUM, BnFree>;

// A key of the curve the kernel checks with: EC on P-256 (OpenSSL's "prime256v1").
bool IsP256(EVP_PKEY* key) {
    // The type comes first because other kinds of key, such as RSA, have no curve name to ask for.
    if (!EVP_PKEY_is_a(key, "EC")) return false;
    char group[64] = {};
    size_t length = 0;
    return EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group,
                                          &length) == 1 &&
           std::strcmp(group, "prime256v1") == 0;
}

// Writes the number big-endian with leading zeros, which BN_bn2bin would drop: a value of 31
// significant bytes becomes one zero byte and those 31. A failure gives an empty string, which
// callers notice because the joined pair is then not 64 bytes long.
std::string Padded(const BIGNUM* n) {
    std::string bytes(kCoordinateSize, '\0');
    if (BN_bn2binpad(n, reinterpret_cast<unsigned char*>(bytes.data()), kCoordinateSize) !=
        kCoordinateSize)
        return {};
    return bytes;
}

// Never asks for a pass phrase on the terminal: an encrypted key is refused instead.
int NoPassPhrase(char*, int, int, void*) {
    // A negative length tells OpenSSL that no pass phrase is to be had, and the read fails.
    return -1;
}

// A PEM file read through a memory buffer, so that the file's own errors are ours.
Bio PemOf(const std::string& path, Outcome& error) {
    // `error` is set whenever the result is null and left alone otherwise, so callers test the Bio
    // and then return `error`.
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error = UsageError(path + ": cannot read the key file");
        return nullptr;
    }
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || BIO_write(bio.get(), text.data(), static_cast<int>(text.size())) !=
                    static_cast<int>(text.size())) {
        error = UsageError(path + ": out of memory");
        return nullptr;
    }
    return bio;
}

// A new file that must not exist yet, with `mode` from its creation on.
Bio CreateExclusive(const std::string& path, mode_t mode, Outcome& error) {
    // O_EXCL makes the check and the creation one step: a file that appeared after an earlier
    // FileExists is still refused, and so is a link at that name. The umask can take bits away
    // from `mode` but adds none.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        error = UsageError(path + ": " +
                           (errno == EEXIST ? "exists; keygen never writes over a key file"
                                            : "cannot create: " + LastSystemError()));
        return nullptr;
    }
    // BIO_CLOSE hands the descriptor to the Bio. If there is no Bio, the descriptor is still ours
    // to close.
    Bio bio(BIO_new_fd(fd, BIO_CLOSE));
    if (!bio) {
        close(fd);
        error = UsageError(path + ": out of memory");
    }
    return bio;
}

// X||Y of the key's public point, as configuration field 5 keeps it.
Outcome PublicPoint(EVP_PKEY* key, const std::string& path, std::string& keyHex) {
    BIGNUM* x = nullptr;
    BIGNUM* y = nullptr;
    const bool got = EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_X, &x) == 1 &&
                     EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_Y, &y) == 1;
    Bignum ownX(x), ownY(y);
    const std::string xy = got ? Padded(x) + Padded(y) : "";
    if (xy.size() != 2 * kCoordinateSize)
        return UsageError(path + ": the key's point cannot be read");
    keyHex = LowerHex(xy);
    return std::nullopt;
}

} // namespace

// Checks both paths, makes the key in memory, then writes the private file and after it the public
// one. A failed write takes back the files that this call created, so that half a pair is not left
// to block the next attempt.
Outcome WriteUpdateKeyPair(const std::string& publicPath, const std::string& privatePath) {
    // Made absolute so that "a.pem" and its full path are recognised as the same file.
    if (AbsolutePath(publicPath) == AbsolutePath(privatePath))
        return UsageError("keygen: the public and the private key need two files, not " +
                          publicPath + " twice");
    // Both are looked at before anything is made, so a public file in the way does not cost a
    // private file written first. CreateExclusive still decides in the end.
    for (const std::string* path : {&privatePath, &publicPath})
        if (FileExists(*path))
            return UsageError(*path + ": exists; keygen never writes over a key file");
    Pkey key(EVP_EC_gen("P-256"));
    if (!key) return FaultError("keygen: OpenSSL made no key");
    Outcome error;
    // The private key's file is the owner's alone from its first byte on.
    Bio privateFile = CreateExclusive(privatePath, 0600, error);
    if (!privateFile) return error;
    // No cipher is given, so the key is stored unencrypted, the form that SignWithUpdateKey can
    // read.
    const bool privateWritten = PEM_write_bio_PrivateKey(privateFile.get(), key.get(), nullptr,
                                                         nullptr, 0, nullptr, nullptr) == 1 &&
                                BIO_flush(privateFile.get()) == 1;
    privateFile.reset();
    if (!privateWritten) {
        RemoveFile(privatePath);
        return UsageError(privatePath + ": cannot write: " + LastSystemError());
    }
    Bio publicFile = CreateExclusive(publicPath, 0644, error);
    if (!publicFile) {
        // Only the private file goes here; what stands at publicPath was not made by this call.
        RemoveFile(privatePath);
        return error;
    }
    const bool publicWritten =
        PEM_write_bio_PUBKEY(publicFile.get(), key.get()) == 1 && BIO_flush(publicFile.get()) == 1;
    publicFile.reset();
    if (!publicWritten) {
        RemoveFile(privatePath);
        RemoveFile(publicPath);
        return UsageError(publicPath + ": cannot write: " + LastSystemError());
    }
    return std::nullopt;
}

Outcome ReadUpdatePublicKey(const std::string& path, std::string& keyHex) {
    keyHex.clear();
    Outcome error;
    Bio pem = PemOf(path, error);
    if (!pem) return error;
    Pkey key(PEM_read_bio_PUBKEY(pem.get(), nullptr, NoPassPhrase, nullptr));
    if (!key) {
        Bio again = PemOf(path, error);
        if (again && Pkey(PEM_read_bio_PrivateKey(again.get(), nullptr, NoPassPhrase, nullptr)))
            return UsageError(path + ": a private key; give the public key (keygen's PUB.pem), "
                                     "the private one stays with whoever signs");
        return UsageError(path + ": not a PEM public key (keygen writes one)");
    }
    if (!IsP256(key.get()))
        return UsageError(path + ": not an ECDSA P-256 key (the kernel checks with P-256 only)");
    return PublicPoint(key.get(), path, keyHex);
}

Outcome ReadPublicKeyOfPrivate(const std::string& privatePath, std::string& keyHex) {
    keyHex.clear();
    Outcome error;
    Bio pem = PemOf(privatePath, error);
    if (!pem) return error;
    Pkey key(PEM_read_bio_PrivateKey(pem.get(), nullptr, NoPassPhrase, nullptr));
    if (!key || !IsP256(key.get()))
        return UsageError(privatePath + ": not a PEM P-256 private key without a pass phrase "
                                        "(keygen writes one)");
    return PublicPoint(key.get(), privatePath, keyHex);
}

// Signs the SHA-256 digest of `bytes` and gives r followed by s, 32 bytes each, in hex, instead of
// the DER form that OpenSSL makes.
Outcome SignWithUpdateKey(const std::string& privatePath, const std::string& bytes,
                          std::string& signatureHex) {
    signatureHex.clear();
    Outcome error;
    Bio pem = PemOf(privatePath, error);
    if (!pem) return error;
    Pkey key(PEM_read_bio_PrivateKey(pem.get(), nullptr, NoPassPhrase, nullptr));
    if (!key)
        return UsageError(privatePath +
                          ": not a PEM private key without a pass phrase (keygen writes one)");
    if (!IsP256(key.get()))
        return UsageError(privatePath +
                          ": not an ECDSA P-256 key (the kernel checks with P-256 only)");
    std::unique_ptr<EVP_MD_CTX, MdContextFree> context(EVP_MD_CTX_new());
    // The first EVP_DigestSign, without a buffer, only asks for the largest size a signature can
    // have.
    size_t derSize = 0;
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &derSize,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return FaultError(privatePath + ": OpenSSL cannot sign with this key");
    std::string der(derSize, '\0');
    // This call sets derSize to the real length, which varies and can be below the bound: 72 bytes
    // at most for P-256, often 70 or 71. From here on derSize counts, not der.size().
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(der.data()), &derSize,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return FaultError(privatePath + ": OpenSSL cannot sign with this key");
    // Checked before it is handed out: a signature the key does not verify is no use.
    std::unique_ptr<EVP_MD_CTX, MdContextFree> check(EVP_MD_CTX_new());
    // The private key carries its public half, so the same object can verify.
    if (!check ||
        EVP_DigestVerifyInit(check.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestVerify(check.get(), reinterpret_cast<const unsigned char*>(der.data()), derSize,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return FaultError(privatePath + ": the signature made does not verify");
    // d2i_ECDSA_SIG moves the pointer it is given past what it has read, so it gets one of its
    // own.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<ECDSA_SIG, SignatureFree> signature(
        d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(derSize)));
    if (!signature) return FaultError(privatePath + ": OpenSSL gave no readable signature");
    // The get0 calls lend r and s, which still belong to `signature`. DER gives them varying
    // lengths, 33 bytes when the top bit is set and fewer for small values; Padded makes each 32.
    const std::string rs =
        Padded(ECDSA_SIG_get0_r(signature.get())) + Padded(ECDSA_SIG_get0_s(signature.get()));
    if (rs.size() != 2 * kCoordinateSize)
        return FaultError(privatePath + ": OpenSSL gave no readable signature");
    signatureHex = LowerHex(rs);
    return std::nullopt;
}
