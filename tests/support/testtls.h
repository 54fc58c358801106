// Certificates made on the spot for loopback TLS tests: a CA, a server certificate it signs for
// 127.0.0.1/localhost, and a self-signed one nobody trusts.
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace corvane::test {

struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

struct TestPki {
    QSslCertificate ca;
    TestIdentity trustedServer;
    TestIdentity untrustedServer;
};

namespace detail {
// The caller owns the key and frees it with EVP_PKEY_free, as makeTestPki does at its end.
inline EVP_PKEY* newKey()
{
    return EVP_EC_gen("P-256");
}

inline void addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    // The context lets OpenSSL build extension values that depend on the subject or issuer
    // certificate, so both are handed over even when they are the same one.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores a copy, so the local extension still has to be freed here.
        X509_EXTENSION_free(ext);
    }
}

// A null issuer makes the certificate self-signed: its own name becomes the issuer name and its
// own key signs it. The caller owns the result.
inline X509* makeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, bool isCa, long serial)
{
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 version 3, the one that allows
    // extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Validity starts an hour ago, so a small clock difference does not make the certificate "not
    // yet valid"; it ends in 30 days.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400L * 30);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* issuerCert = issuer ? issuer : cert;
    if (isCa) {
        addExt(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        // Host name checks compare against these entries, so a client may connect by the loopback
        // address or by name.
        addExt(cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExt(cert, issuerCert, NID_ext_key_usage, "serverAuth");
    }
    // The signature covers the fields and extensions, so signing comes last; a later change would
    // invalidate it.
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

inline QByteArray certPem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    // The memory belongs to the BIO, so the bytes are copied before BIO_free releases them.
    QByteArray out(data, static_cast<qsizetype>(len));
    BIO_free(bio);
    return out;
}

inline QByteArray keyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase: the key is written unencrypted, and QSslKey can read it without
    // a password.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    QByteArray out(data, static_cast<qsizetype>(len));
    BIO_free(bio);
    return out;
}
} // namespace detail

// A loopback server presenting `id`, asking nothing of its clients.
inline void presentIdentity(QSslServer& server, const TestIdentity& id)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(id.certificate);
    config.setPrivateKey(id.key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server.setSslConfiguration(config);
}

inline TestPki makeTestPki()
{
    using namespace detail;
    EVP_PKEY* caKey = newKey();
    X509* ca = makeCert(caKey, "Corvane Test CA", nullptr, nullptr, true, 1);
    EVP_PKEY* serverKey = newKey();
    X509* server = makeCert(serverKey, "localhost", ca, caKey, false, 2);
    EVP_PKEY* rogueKey = newKey();
    // With no issuer this one signs itself, so trusting the test CA does not make it valid
    // although its names match.
    X509* rogue = makeCert(rogueKey, "localhost", nullptr, nullptr, false, 3);

    TestPki pki;
    // Qt parses its own objects from the PEM text, so the OpenSSL ones can be freed below.
    // QSsl::Ec has to match the key type newKey makes.
    pki.ca = QSslCertificate(certPem(ca), QSsl::Pem);
    pki.trustedServer = {QSslCertificate(certPem(server), QSsl::Pem), QSslKey(keyPem(serverKey), QSsl::Ec)};
    pki.untrustedServer = {QSslCertificate(certPem(rogue), QSsl::Pem), QSslKey(keyPem(rogueKey), QSsl::Ec)};
    for (X509* c : {ca, server, rogue})
        X509_free(c);
    for (EVP_PKEY* k : {caKey, serverKey, rogueKey})
        EVP_PKEY_free(k);
    return pki;
}

} // namespace corvane::test
