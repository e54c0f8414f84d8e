#include "CodeSigner.h"

#include <openssl/bio.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>

namespace {

struct Pkcs7Free {
    void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct SignersFree {
    void operator()(STACK_OF(X509) * signers) const { sk_X509_free(signers); }
};

} // namespace

std::string CodeSignerSubject(std::string_view signedData) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(signedData.data());
    const std::unique_ptr<PKCS7, Pkcs7Free> p7(
        d2i_PKCS7(nullptr, &bytes, static_cast<long>(signedData.size())));
    if (!p7 || !PKCS7_type_is_signed(p7.get())) return {};
    // The signer's certificate among those the signature carries; nothing is verified.
    const std::unique_ptr<STACK_OF(X509), SignersFree> signers(
        PKCS7_get0_signers(p7.get(), nullptr, 0));
    if (!signers || sk_X509_num(signers.get()) < 1) return {};
    const std::unique_ptr<BIO, BioFree> out(BIO_new(BIO_s_mem()));
    if (!out ||
        X509_NAME_print_ex(out.get(), X509_get_subject_name(sk_X509_value(signers.get(), 0)), 0,
                           XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return {};
    char* text = nullptr;
    const long length = BIO_get_mem_data(out.get(), &text);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}
