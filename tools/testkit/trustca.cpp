// trustca CERTIFICATE.der
// Adds a certificate (DER) to the current user's "ROOT" store, so that the programs of
// this Wine prefix trust the servers it has signed: the HTTPS download tests use a test
// authority of their own, trusted in their prefix and nowhere else.
// Exits 0 when the certificate is in the store, 1 when it could not be read or added.
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trustca CERTIFICATE.der\n");
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "trustca: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<BYTE> der;
    BYTE buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        der.insert(der.end(), buffer, buffer + got);
    std::fclose(file);

    HCERTSTORE root = CertOpenSystemStoreA(0, "ROOT");
    if (!root) {
        std::fprintf(stderr, "trustca: no ROOT store (error %lu)\n", GetLastError());
        return 1;
    }
    const BOOL added =
        CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(),
                                         static_cast<DWORD>(der.size()),
                                         CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    const DWORD error = GetLastError();
    CertCloseStore(root, 0);
    if (!added) {
        std::fprintf(stderr, "trustca: not added (error %lu)\n", error);
        return 1;
    }
    return 0;
}
