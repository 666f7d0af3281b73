/*
 * Drives the run-profile script through StubScripts and checks what it writes. A new profile must
 * be readable and writable by its owner only, hold merchant identities of the expected shapes, and
 * hold an Alipay key that the client can sign with and verify against. A second run must leave the
 * profile unchanged. A profile whose key the client cannot use must get a new key with every other
 * line kept, and the old key must not be printed.
 */
#include "platform/core/Settings.h"
#include "platform/links/LocalAlipayLink.h"
#include "support/FakeAlipayLink.h"
#include "support/StubScripts.h"
#include "wallet/AlipaySignature.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The run profile that scripts/run makes (tools/stub/run-profile): the local profile with this
// machine's own merchant identities and Alipay key, which the client must be able to sign with.

namespace {

// A fixed order string; it only serves as the message that is signed and verified.
const QString kOrder = "partner=\"2088101568358171\"&seller_id=\"pay@quillora.local\""
                       "&out_trade_no=\"20240521093015123\"&subject=\"Quillora企业版余额充值\"&total_fee=\"50\"";

// Whether the client signs an order with the profile's Alipay key, as the Alipay of this machine
// checks it: with the key's public half.
testing::AssertionResult clientSignsWith(const QString& profile)
{
    // The check passes only if both steps work: signing with the stored key, and then verifying
    // the signed order string with the same key.
    const QString key = Settings(profile).string("alipay/private_key");
    const auto signature = AlipaySignature::sign(kOrder, key);
    if (!signature)
        return testing::AssertionFailure() << "the client cannot sign with the profile's Alipay key";
    if (!LocalAlipayLink::signatureVerifies(AlipaySignature::signedOrderString(kOrder, *signature), key))
        return testing::AssertionFailure() << "the signature does not verify with the key's public half";
    return testing::AssertionSuccess();
}

QStringList lines(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n');
}

void writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    // Truncates, so the file holds exactly the joined lines afterwards.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n').toUtf8());
}

QStringList withoutKey(QStringList profile)
{
    // Drops the key line so that two profiles can be compared apart from the key the script
    // replaces.
    profile.removeIf([](const QString& line) { return line.startsWith("private_key="); });
    return profile;
}

}  // namespace

TEST(RunProfileTest, ANewProfileHoldsAnAlipayKeyTheClientSignsWith)
{
    QTemporaryDir folder;
    const QString profile = folder.filePath("stub/run.ini");
    const auto made = StubScripts::runProfile(profile);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_EQ(made.err, "");
    // No group or other read or write bit may be set.
    EXPECT_EQ(QFile::permissions(profile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    const Settings settings(profile);
    // The key must be one line with no line breaks, in Base64 characters with at most two =
    // padding characters.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]+={0,2}$").match(settings.string("alipay/private_key")).hasMatch())
        << "one line of Base64";
    EXPECT_TRUE(QRegularExpression("^2088\\d{12}$").match(settings.string("alipay/partner")).hasMatch());
    EXPECT_TRUE(QRegularExpression("^wx[0-9a-f]{16}$").match(settings.string("wechat/app_id")).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{10}$").match(settings.string("wechat/merchant_id")).hasMatch());
    EXPECT_EQ(settings.string("wechat/api_key").size(), 32);
    EXPECT_EQ(settings.string("api/default_base_url"), "https://localhost:8443/index.php/");
    EXPECT_TRUE(clientSignsWith(profile));

    // Made once: a second run keeps it as it is.
    const QStringList before = lines(profile);
    const auto again = StubScripts::runProfile(profile);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(lines(profile), before);
}

TEST(RunProfileTest, AnEarlierProfileWhoseKeyTheClientCannotReadGetsANewOne)
{
    TestMerchantKeys::Key rsa = TestMerchantKeys::generateRsa(2048);
    const struct {
        const char* name;
        QString key;
    } cases[] = {
        // What the profile used to get: OpenSSL 3.0's genpkey writes the traditional form as DER.
        {"traditional RSA form", TestMerchantKeys::pkcs1(rsa.get())},
        {"not RSA", TestMerchantKeys::ecKey()},
        {"inconsistent RSA key", TestMerchantKeys::inconsistentRsaKey()},
        {"not Base64", "MIIE!not-base64"},
        {"empty", ""},
    };
    QTemporaryDir folder;
    const QString profile = folder.filePath("run.ini");
    // A fresh, valid profile to start from; each case below then breaks its key.
    ASSERT_EQ(StubScripts::runProfile(profile).exitCode, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The person's own changes stay.
        QStringList earlier = lines(profile);
        earlier.replaceInStrings(QRegularExpression("^private_key=.*$"), "private_key=" + c.key);
        earlier.replaceInStrings(QRegularExpression("^width=.*$"), "width=414");
        writeLines(profile, earlier);
        // Checks that the broken profile really fails the signing check before the script is run
        // again.
        ASSERT_FALSE(clientSignsWith(profile));

        const auto mended = StubScripts::runProfile(profile);
        EXPECT_EQ(mended.exitCode, 0);
        EXPECT_TRUE(mended.err.contains("the Alipay key in " + profile + " was not one the client can read"))
            << mended.err.toStdString();
        // Checked only for keys longer than 8 characters; for the others the first 8 characters
        // could appear in the message by chance.
        EXPECT_FALSE(c.key.size() > 8 && mended.err.contains(c.key.left(8))) << "the key is never printed";
        EXPECT_TRUE(clientSignsWith(profile));
        // Every line except the key, including width=414, must be as the case wrote it.
        EXPECT_EQ(withoutKey(lines(profile)), withoutKey(earlier));
    }
}
