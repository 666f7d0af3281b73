/*
 * Keeps an OpenSSL X509 store filled from a PEM bundle and uses it to give a second opinion on TLS
 * handshakes that Qt rejected. vouchesFor accepts only failures that say no trusted root was
 * found. It then rebuilds the peer's chain as OpenSSL objects and verifies it against the bundle's
 * roots, with server purpose and host or address checks. Every OpenSSL object is freed before
 * returning.
 */
#include "platform/net/CaBundle.h"

#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QUrl>

#include <vector>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

Q_LOGGING_CATEGORY(lcTls, "quillora.net.tls")

namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// d2i_X509 returns null for DER it cannot parse, and callers skip such certificates.
X509Ptr toX509(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())));
}

// The errors of a chain that merely ends at a root the system does not know.
bool onlyAnUnknownRoot(const QList<QSslError>& errors)
{
    // An empty error list is refused: a handshake that did not fail has nothing to vouch for.
    if (errors.isEmpty())
        return false;
    for (const QSslError& error : errors) {
        switch (error.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
            break;
        // Any other error, such as an expired certificate or a name mismatch, keeps the handshake
        // failed.
        default:
            return false;
        }
    }
    return true;
}

}  // namespace

void CaBundle::StoreFree::operator()(x509_store_st* store) const
{
    X509_STORE_free(store);
}

CaBundle::CaBundle(const QString& path)
{
    // With an empty path m_store stays null and m_count 0. vouchesFor checks m_count first, so the
    // null store is never used.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTls) << "cannot read the CA bundle";
        return;
    }
    const QList<QSslCertificate> roots = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    m_store.reset(X509_STORE_new());
    for (const QSslCertificate& root : roots) {
        const X509Ptr x509 = toX509(root);
        // Certificates that fail to convert or to be added are not counted. Each x509 is freed at
        // the end of its iteration, and X509_STORE_add_cert holds its own reference.
        if (x509 && X509_STORE_add_cert(m_store.get(), x509.get()) == 1)
            ++m_count;
    }
    if (m_count == 0)
        qCWarning(lcTls) << "the CA bundle holds no certificate";
}

CaBundle::~CaBundle() = default;

bool CaBundle::vouchesFor(const QList<QSslError>& errors, const QList<QSslCertificate>& chain,
                          const QString& peerName) const
{
    // Chain verification runs only after the cheap checks pass.
    if (m_count == 0 || chain.isEmpty() || peerName.isEmpty() || !onlyAnUnknownRoot(errors))
        return false;

    const X509Ptr leaf = toX509(chain.first());
    if (!leaf)
        return false;
    std::vector<X509Ptr> owned;
    STACK_OF(X509)* intermediates = sk_X509_new_null();
    // Everything after the leaf is an untrusted intermediate, so only the bundle's roots act as
    // trust anchors. owned keeps each pushed certificate alive until the function returns, because
    // the stack does not own them.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Ptr x509 = toX509(chain.at(i));
        if (x509 && sk_X509_push(intermediates, x509.get()) > 0)
            owned.push_back(std::move(x509));
    }

    bool verified = false;
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    if (context && X509_STORE_CTX_init(context, m_store.get(), leaf.get(), intermediates) == 1) {
        X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context);
        X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
        // This flag rejects partial wildcard labels, for example a certificate name like www*.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        bool named = false;
        // A text that parses as an IP address is checked against the certificate's IP addresses.
        // Anything else is converted to its ACE form and checked as a DNS name. An empty ACE form
        // refuses the chain.
        if (!QHostAddress(peerName).isNull()) {
            named = X509_VERIFY_PARAM_set1_ip_asc(param, peerName.toLatin1().constData()) == 1;
        } else {
            const QByteArray host = QUrl::toAce(peerName);
            named = !host.isEmpty()
                    && X509_VERIFY_PARAM_set1_host(param, host.constData(), static_cast<size_t>(host.size())) == 1;
        }
        verified = named && X509_verify_cert(context) == 1;
    }
    // The context goes before the stack, and sk_X509_free frees only the stack. The certificates
    // are freed when owned goes out of scope.
    X509_STORE_CTX_free(context);
    sk_X509_free(intermediates);
    return verified;
}
