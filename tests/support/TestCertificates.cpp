/*
 * Makes X.509 certificates and private keys for the tests with OpenSSL and keeps them for the life
 * of the process. A Store, built on first use and guarded by one mutex, holds the two self-signed
 * authorities, one EC key shared by every leaf, and the leaves keyed by name and trust. testCa,
 * untrustedCa and leaf return references into it; map nodes and the authorities never move, and
 * nothing is removed, so those references stay valid. makeCertificate does the work for every
 * kind: validity, names and extensions come from a Making, and the issuer's key signs last.
 * flawedChain makes fresh, uncached chains with one thing changed.
 */
#include "support/TestCertificates.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace TestCertificates {
namespace {

// These deleters let unique_ptr free OpenSSL objects with OpenSSL's own free functions, so a throw
// from require still releases what was made before it.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

// Every OpenSSL failure becomes a std::runtime_error, which fails the calling test instead of
// handing back a half-made certificate.
void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

KeyPtr makeKey()
{
    // EC P-256: as good as RSA for these tests and generated in a fraction of the time.
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(key != nullptr, "key generation failed");
    return key;
}

// Builds one extension from OpenSSL's configuration syntax, such as "critical,CA:TRUE", and
// appends it to cert.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    // The context names issuer and subject, which "hash" and "keyid" values read key identifiers
    // from.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    require(ext != nullptr, "bad extension");
    // X509_add_ext keeps a copy of the extension, so the local one is freed just after.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// What a certificate is made as, beyond its key, name and issuer.
struct Making {
    // Picks between the authority extension set and the leaf set in makeCertificate.
    bool isCa = false;
    QByteArray dnsName;                         // a leaf's one SubjectAltName DNS entry
    long notAfterSeconds = 30L * 24 * 3600;     // from now; below zero: expired
    // Written only on leaves; flawedChain changes it to "clientAuth".
    const char* extendedKeyUsage = "serverAuth";

    // An authority keeps an empty dnsName, which is harmless because the CA branch writes no
    // SubjectAltName.
    static Making authority()
    {
        Making making;
        making.isCa = true;
        return making;
    }
    static Making leaf(const QByteArray& dnsName)
    {
        Making making;
        making.dnsName = dnsName;
        return making;
    }
};

// A certificate for `subjectKey` named `commonName`; self-signed when `issuer` is null.
CertPtr makeCertificate(EVP_PKEY* subjectKey, const QByteArray& commonName, X509* issuer,
                        EVP_PKEY* issuerKey, const Making& making)
{
    CertPtr cert(X509_new());
    require(cert != nullptr, "X509_new failed");
    // Version field 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);

    BIGNUM* serial = BN_new();
    // 63 random bits keep the serial non-negative and, with near certainty, distinct between
    // certificates from one issuer.
    BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
    BN_free(serial);

    // notBefore is a day back, or a day before notAfter if that is earlier, so the window never
    // inverts: for notAfterSeconds -3600, notBefore is min(-86400, -90000) = -90000 seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), std::min(-24L * 3600, making.notAfterSeconds - 24L * 3600));
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), making.notAfterSeconds);
    X509_set_pubkey(cert.get(), subjectKey);

    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Quillora tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.constData()), -1,
                               -1, 0);
    // A self-signed certificate is its own signer, so its issuer name is its own subject name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    // "hash" derives the key identifier from the public key set above, so this must come after
    // X509_set_pubkey.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (making.isCa) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // "keyid" copies the issuer's subject key identifier, linking the leaf to its authority.
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
        // CA:FALSE is what makes an issuer from Making::leaf unfit to sign, which
        // Flaw::IssuedByALeaf relies on.
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, making.extendedKeyUsage);
        addExtension(cert.get(), signer, NID_subject_alt_name, ("DNS:" + making.dnsName).constData());
    }
    // Signing comes last because any later change to the certificate would not be covered by the
    // signature.
    require(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing failed");
    return cert;
}

QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    // data is pointed at the BIO's own buffer; the QByteArray copies it, so the BIO can be freed
    // afterwards.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray certificatePem(X509* cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    require(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM write failed");
    return bioBytes(bio.get());
}

QByteArray keyPem(EVP_PKEY* key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // With no cipher and no password the key is written unencrypted.
    require(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "PEM write failed");
    return bioBytes(bio.get());
}

// Members initialise in declaration order, which this constructor needs: cert uses key, and
// identity uses both.
struct Authority {
    KeyPtr key;
    CertPtr cert;
    Identity identity;

    explicit Authority(const char* name)
        : key(makeKey()),
          cert(makeCertificate(key.get(), name, nullptr, key.get(), Making::authority())),
          identity{certificatePem(cert.get()), keyPem(key.get())}
    {
    }
};

// Everything made so far in this process; certificates never change once made.
struct Store {
    // One lock guards every member and also serialises key generation.
    std::mutex mutex;
    std::unique_ptr<Authority> trusted;
    std::unique_ptr<Authority> untrusted;
    // One key for all leaves and flawed chains, made on first need.
    KeyPtr leafKey;
    // Keyed by name and trust, so one name from each authority makes two entries.
    std::map<std::pair<QString, bool>, Identity> leaves;

    // Makes the requested authority on first ask; callers hold mutex.
    Authority& authority(bool isTrusted)
    {
        auto& slot = isTrusted ? trusted : untrusted;
        if (!slot)
            slot = std::make_unique<Authority>(isTrusted ? "Quillora Test CA" : "Untrusted Test CA");
        return *slot;
    }
};

Store& store()
{
    static Store instance;
    return instance;
}

}  // namespace

const Identity& testCa()
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.authority(true).identity;
}

const Identity& untrustedCa()
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.authority(false).identity;
}

// A repeat call with the same name and trust returns the cached Identity rather than making a new
// one.
const Identity& leaf(const QString& dnsName, bool trusted)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const auto key = std::make_pair(dnsName, trusted);
    if (auto found = s.leaves.find(key); found != s.leaves.end())
        return found->second;
    if (!s.leafKey)
        s.leafKey = makeKey();
    Authority& ca = s.authority(trusted);
    const QByteArray name = dnsName.toUtf8();
    CertPtr cert = makeCertificate(s.leafKey.get(), name, ca.cert.get(), ca.key.get(), Making::leaf(name));
    return s.leaves.emplace(key, Identity{certificatePem(cert.get()), keyPem(s.leafKey.get())})
        .first->second;
}

// Never cached: each call signs new certificates, reusing the shared leaf key and the stored
// authorities.
QByteArray flawedChain(const QString& dnsName, Flaw flaw)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.leafKey)
        s.leafKey = makeKey();
    // Only OtherCa picks the untrusted authority; every other flaw chains to the test CA.
    Authority& ca = s.authority(flaw != Flaw::OtherCa);
    const QByteArray name = dnsName.toUtf8();
    Making making = Making::leaf(name);
    // notAfter an hour back; makeCertificate then puts notBefore 25 hours back.
    if (flaw == Flaw::Expired)
        making.notAfterSeconds = -3600;
    if (flaw == Flaw::ClientAuthOnly)
        making.extendedKeyUsage = "clientAuth";
    if (flaw != Flaw::IssuedByALeaf)
        return certificatePem(makeCertificate(s.leafKey.get(), name, ca.cert.get(), ca.key.get(), making).get());
    // The intermediate gets its own key and is a CA:FALSE leaf of the test CA; the PEM holds the
    // leaf first, then that intermediate.
    const KeyPtr issuerKey = makeKey();
    const CertPtr issuer = makeCertificate(issuerKey.get(), "Quillora test leaf", ca.cert.get(), ca.key.get(),
                                           Making::leaf("issuer.example"));
    const CertPtr cert = makeCertificate(s.leafKey.get(), name, issuer.get(), issuerKey.get(), making);
    return certificatePem(cert.get()) + certificatePem(issuer.get());
}

bool writeCaBundle(const QString& path)
{
    QFile file(path);
    // Truncate leaves the file holding the one certificate even when it existed before.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray pem = testCa().certificatePem;
    return file.write(pem) == pem.size();
}

}  // namespace TestCertificates
