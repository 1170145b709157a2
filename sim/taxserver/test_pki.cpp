#include "sim/taxserver/test_pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace simtax {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey() { return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free); }

void addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext != nullptr) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

Cert makeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca, const char* san,
              long notBeforeS, long notAfterS, bool client)
{
    Cert cert(X509_new(), &X509_free);
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBeforeS);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfterS);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Freight test"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (ca) {
        addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert.get(), signer, NID_ext_key_usage, client ? "clientAuth" : "serverAuth");
    }
    addExt(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer != nullptr) addExt(cert.get(), signer, NID_authority_key_identifier, "keyid");
    if (san != nullptr) addExt(cert.get(), signer, NID_subject_alt_name, san);
    X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return cert;
}

bool writeCert(const std::string& path, X509* cert)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    return std::fclose(f) == 0 && ok;
}

bool writeKey(const std::string& path, EVP_PKEY* key)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool makeTestPki(const std::string& dir, TestPki& pki, std::string* why)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    pki.dir = dir;
    const char* san = "IP:127.0.0.1,DNS:localhost";
    const long day = 86400;
    Key caKey = newKey(), serverKey = newKey(), clientKey = newKey(), otherKey = newKey(), otherServerKey = newKey(),
        expiredKey = newKey(), selfKey = newKey(), wrongHostKey = newKey();
    if (!caKey || !serverKey || !clientKey || !otherKey || !otherServerKey || !expiredKey || !selfKey ||
        !wrongHostKey) {
        if (why) *why = "key generation failed";
        return false;
    }
    Cert ca = makeCert(caKey.get(), "Freight test CA", nullptr, nullptr, 1, true, nullptr, -day, 30 * day, false);
    Cert server = makeCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2, false, san, -day, 30 * day, false);
    Cert expired =
        makeCert(expiredKey.get(), "127.0.0.1", ca.get(), caKey.get(), 3, false, san, -2 * day, -3600, false);
    Cert client =
        makeCert(clientKey.get(), "freight client", ca.get(), caKey.get(), 4, false, nullptr, -day, 30 * day, true);
    Cert other = makeCert(otherKey.get(), "Unrelated CA", nullptr, nullptr, 5, true, nullptr, -day, 30 * day, false);
    Cert otherServer =
        makeCert(otherServerKey.get(), "127.0.0.1", other.get(), otherKey.get(), 6, false, san, -day, 30 * day, false);
    Cert self = makeCert(selfKey.get(), "127.0.0.1", nullptr, nullptr, 7, false, san, -day, 30 * day, false);
    Cert wrongHost = makeCert(wrongHostKey.get(), "elsewhere.invalid", ca.get(), caKey.get(), 8, false,
                              "DNS:elsewhere.invalid", -day, 30 * day, false);

    bool ok = writeCert(pki.file("ca.pem"), ca.get()) && writeCert(pki.file("server.pem"), server.get()) &&
              writeKey(pki.file("server.key"), serverKey.get()) && writeCert(pki.file("expired.pem"), expired.get()) &&
              writeKey(pki.file("expired.key"), expiredKey.get()) && writeCert(pki.file("client.pem"), client.get()) &&
              writeKey(pki.file("client.key"), clientKey.get()) && writeCert(pki.file("other-ca.pem"), other.get()) &&
              writeCert(pki.file("other-server.pem"), otherServer.get()) &&
              writeKey(pki.file("other-server.key"), otherServerKey.get()) &&
              writeCert(pki.file("self-signed.pem"), self.get()) &&
              writeKey(pki.file("self-signed.key"), selfKey.get()) &&
              writeCert(pki.file("wrong-host.pem"), wrongHost.get()) &&
              writeKey(pki.file("wrong-host.key"), wrongHostKey.get());
    if (ok) {
        PKCS12* p12 = PKCS12_create("", "freight client", clientKey.get(), client.get(), nullptr, 0, 0, 0, 0, 0);
        std::FILE* f = std::fopen(pki.file("client.p12").c_str(), "wb");
        ok = p12 != nullptr && f != nullptr && i2d_PKCS12_fp(f, p12) == 1;
        if (f != nullptr) ok = std::fclose(f) == 0 && ok;
        PKCS12_free(p12);
    }
    if (!ok && why) *why = "cannot write the certificate files in " + dir;
    return ok;
}

} // namespace simtax
