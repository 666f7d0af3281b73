#include "platform/net/CaBundle.h"
#include "support/AppTest.h"
#include "support/TestCertificates.h"

#include <QSslCertificate>
#include <QSslError>

namespace {

using Flaw = TestCertificates::Flaw;

// The bundle's own chain checks, beside the TLS backend's: a chain that ends at a root of the
// bundle is sound only when each certificate is valid now, the leaf is for a TLS server and
// carries the name, and each issuer is a CA of the bundle's.
class CaBundleTest : public AppTest {};

TEST_F(CaBundleTest, OnlyASoundChainToARootOfTheBundleIsVouchedFor)
{
    const QString bundlePath = tempPath("bundle.pem");
    ASSERT_TRUE(TestCertificates::writeCaBundle(bundlePath));
    const CaBundle bundle(bundlePath);
    ASSERT_EQ(bundle.size(), 1);
    // What the backend says of a chain that ends at a root it does not know.
    const QList<QSslError> unknownRoot{QSslError(QSslError::UnableToGetLocalIssuerCertificate)};

    const struct {
        const char* name;
        Flaw flaw;
        QString peerName;
        bool vouched;
    } cases[] = {
        {"sound", Flaw::None, "api.example", true},
        {"for another name", Flaw::None, "other.example", false},
        {"expired", Flaw::Expired, "api.example", false},
        {"for TLS clients only", Flaw::ClientAuthOnly, "api.example", false},
        {"issued by a certificate that is not a CA", Flaw::IssuedByALeaf, "api.example", false},
        {"from another CA", Flaw::OtherCa, "api.example", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QSslCertificate> chain =
            QSslCertificate::fromData(TestCertificates::flawedChain("api.example", c.flaw), QSsl::Pem);
        ASSERT_EQ(chain.size(), c.flaw == Flaw::IssuedByALeaf ? 2 : 1);
        EXPECT_EQ(bundle.vouchesFor(unknownRoot, chain, c.peerName), c.vouched);
    }

    // The bundle speaks only for a chain whose one fault is the unknown root.
    const QList<QSslCertificate> sound = QSslCertificate::fromData(TestCertificates::flawedChain("api.example", Flaw::None));
    EXPECT_FALSE(bundle.vouchesFor(unknownRoot + QList<QSslError>{QSslError(QSslError::CertificateExpired)}, sound,
                                   "api.example"));
    EXPECT_FALSE(CaBundle(QString()).vouchesFor(unknownRoot, sound, "api.example"));
}

}  // namespace
