#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <memory>

struct x509_store_st;

// The roots of the configured CA bundle, trusted beside the system's. The system's roots stay
// with the TLS backend, which looks one up when a handshake needs it (reading them all costs
// more than the rest of start-up); a chain that ends at a root of the bundle instead fails
// that check, and is then verified here with OpenSSL's own chain verification.
class CaBundle {
public:
    // Reads the PEM file at `path`; an empty path gives an empty bundle.
    explicit CaBundle(const QString& path);
    ~CaBundle();
    CaBundle(const CaBundle&) = delete;
    CaBundle& operator=(const CaBundle&) = delete;

    int size() const { return m_count; }

    // Whether a handshake that failed with `errors` is sound after all: every error only says
    // that no trusted root was found, and `chain` (the peer's certificates, its own first)
    // leads to a root of the bundle, each certificate valid now and fit for a TLS server, the
    // first one issued for `peerName` (a host name or an address).
    bool vouchesFor(const QList<QSslError>& errors, const QList<QSslCertificate>& chain,
                    const QString& peerName) const;

private:
    struct StoreFree {
        void operator()(x509_store_st* store) const;
    };
    std::unique_ptr<x509_store_st, StoreFree> m_store;
    int m_count = 0;
};
