#pragma once

#include <QByteArray>
#include <QString>

// Certificates made for the test run with OpenSSL: a test CA that the client is told to trust,
// leaf certificates it issues, and a second CA that nobody trusts. Keys are made once per
// process and shared by every certificate of the same kind; certificates are cached by name.
namespace TestCertificates {

// A certificate with its private key, both PEM.
struct Identity {
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};

// The CA of the test run (basicConstraints CA:TRUE), the one the client's bundle holds.
const Identity& testCa();
// Another CA, never written to a bundle: its leaves must be refused.
const Identity& untrustedCa();

// A server certificate for `dnsName` (subject CN and a single SubjectAltName DNS entry; no IP
// entries), issued by the test CA or, with `trusted` false, by the untrusted CA.
const Identity& leaf(const QString& dnsName, bool trusted = true);

// The certificate the fake API server uses by default: "localhost", from the test CA.
inline const Identity& localhost() { return leaf(QStringLiteral("localhost")); }

// What is wrong with a chain that flawedChain makes.
enum class Flaw {
    None,            // nothing: a sound chain to the test CA
    Expired,         // the leaf's time ran out an hour ago
    ClientAuthOnly,  // the leaf is for TLS clients only
    IssuedByALeaf,   // the leaf's issuer is a leaf of the test CA, not a CA itself
    OtherCa,         // the leaf comes from the untrusted CA
};
// A new chain for `dnsName`, PEM, the leaf first and then its issuer when that is not a root;
// otherwise made as leaf() makes one.
QByteArray flawedChain(const QString& dnsName, Flaw flaw);

// Writes the test CA's certificate as a PEM bundle to `path`; returns false when it cannot.
bool writeCaBundle(const QString& path);

}  // namespace TestCertificates
