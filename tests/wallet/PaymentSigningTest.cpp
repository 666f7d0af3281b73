/*
 * Checks what goes into payment requests: the WeChat Pay sign string, its MD5 and the key order it
 * sorts by. It also covers the pay request and Alipay order string built from the merchant
 * settings, and the RSA signature with its escaping. Last come PaymentChecks' rules for amounts
 * and server values. Digests are fixed expected values. Signatures are checked through
 * TestMerchantKeys, which signs and verifies apart from AlipaySignature. MerchantSettingsTest adds
 * MerchantSettings::values() to the base settings, so code that reads configured keys sees the
 * test merchant.
 */
#include "models/wallet/Order.h"
#include "support/AppTest.h"
#include "MerchantSettings.h"
#include "support/FakeAlipayLink.h"
#include "wallet/AlipaySignature.h"
#include "wallet/PaymentChecks.h"
#include "wallet/WeChatPaySign.h"
#include "wallet/ZFViewController.h"

#include <QUrl>

namespace {

// The API key appended as key=... at the end of every WeChat sign string below.
const QString kApiKey = MerchantSettings::kApiKey;

// The order string of a recharge of 12.5 yuan with the test merchant's values.
const QString kGoldenOrder =
    "partner=\"2088101568358171\"&seller_id=\"pay@quillora.example\"&out_trade_no=\"20240521093015123\""
    "&subject=\"Quillora企业版余额充值\"&body=\"余额充值\"&total_fee=\"12.5\""
    "&notify_url=\"https://localhost/index.php/v3/vkt/pay_notify/notify\"&service=\"mobile.securitypay.pay\""
    "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"";

class MerchantSettingsTest : public AppTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        return AppTest::initialSettings() + MerchantSettings::values();
    }
};

// The raw signature bytes behind an escaped Base64 signature.
QByteArray unescapeSignature(const QString& escaped)
{
    // The signature comes percent-escaped, holding only letters, digits and %, so it is unescaped
    // first and then Base64-decoded.
    return QByteArray::fromBase64(QByteArray::fromPercentEncoding(escaped.toLatin1()));
}

}  // namespace

// ---- WeChat Pay sign string

TEST(WeChatPaySignTest, SignStringAndDigestForKnownRequests)
{
    // Each case checks the sign string and its MD5 apart, so a wrong digest can be told from a
    // wrong string.
    struct Case {
        const char* name;
        WeChatPaySign::Fields fields;
        QString apiKey;
        QString signString;
        QString md5;  // computed apart from this code, from the sign string above
    };
    const WeChatPaySign::Fields six{
        {"appid", "wx0123456789abcdef"},
        {"noncestr", "5K8264ILTKCH16CQ2502SI8ZNMTM67VS"},
        {"package", "Sign=WXPay"},
        {"partnerid", "1900000109"},
        {"prepayid", "wx201410272009395522657a690389285100"},
        {"timestamp", "1412000000"},
    };
    // An empty value drops its pair entirely: with noncestr empty, the string runs from appid
    // straight to package.
    WeChatPaySign::Fields emptyNonce = six;
    emptyNonce["noncestr"] = "";
    // Existing sign and key fields are never signed, so this gives the plain six-pair string, with
    // the key taken from the apiKey argument.
    WeChatPaySign::Fields signedAlready = six;
    signedAlready["sign"] = "0123456789abcdef0123456789abcdef";
    signedAlready["key"] = "not-the-merchant-key";

    // Pairs are sorted by key and joined with &, with the API key last; the '=' inside package's
    // value stays as it is.
    const QString sixText =
        "appid=wx0123456789abcdef&noncestr=5K8264ILTKCH16CQ2502SI8ZNMTM67VS&package=Sign=WXPay"
        "&partnerid=1900000109&prepayid=wx201410272009395522657a690389285100&timestamp=1412000000&key=" + kApiKey;
    // k10 sorts after k2 because digit runs compare by value (1 < 2 < 10). An empty field set
    // still yields key=<apiKey>.
    const Case cases[] = {
        {"the six pairs", six, kApiKey, sixText, "4179d0c866ef3b385e5784cb89a53c47"},
        {"an empty value is left out", emptyNonce, kApiKey,
         "appid=wx0123456789abcdef&package=Sign=WXPay&partnerid=1900000109"
         "&prepayid=wx201410272009395522657a690389285100&timestamp=1412000000&key=" + kApiKey,
         "a90facd876f7e5dfddfd11d104519cb2"},
        {"sign and key are never signed", signedAlready, kApiKey, sixText, "4179d0c866ef3b385e5784cb89a53c47"},
        {"digit runs by value", {{"k10", "c"}, {"k2", "b"}, {"k1", "a"}}, "K", "k1=a&k2=b&k10=c&key=K",
         "9cf086855202e43ede9917dc7c3c5fba"},
        {"UTF-8 text", {{"body", "余额充值"}}, "密钥", "body=余额充值&key=密钥", "21619f5191875af5debfe090852ebf0c"},
        {"nothing but the key", {}, kApiKey, "key=" + kApiKey, "154177c4ef93a63efcdffa81fe3680ce"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeChatPaySign::signString(c.fields, c.apiKey), c.signString);
        EXPECT_EQ(WeChatPaySign::sign(c.fields, c.apiKey), c.md5);
    }
}

// Digit runs compare as numbers and other characters by code, so 'B' < 'a' and a prefix comes
// first ('k' < 'k1'). Runs of equal value put more leading zeros first ('a01' < 'a1'). 'v2.10' is
// not less than 'v2.9' since 10 > 9.
TEST(WeChatPaySignTest, KeyOrderComparesDigitRunsByValue)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"k2", "k10", true},       {"k10", "k2", false},    {"x9y", "x10y", true},
        {"appid", "noncestr", true}, {"partnerid", "prepayid", true}, {"prepayid", "timestamp", true},
        {"package", "partnerid", true},
        {"k", "k1", true},         {"k1", "k", false},      {"a", "a", false},
        {"B", "a", true},          {"a01", "a1", true},     {"a1", "a01", false},
        {"v2.10", "v2.9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(WeChatPaySign::keyLess(c.a, c.b), c.less);
    }
}

TEST_F(MerchantSettingsTest, PayRequestSignedWithTheConfiguredKey)
{
    // An instance is needed only because createMd5Sign is a member; makePayRequest and md5 are
    // static.
    ZFViewController worker({});
    // Only prepay id, nonce and timestamp come from the arguments; makePayRequest fills in appid,
    // partnerid and package itself.
    const auto request = ZFViewController::makePayRequest("wx2016prepay42", "Nonce123", 1700000000);
    // Exactly the six pairs that get signed, in the order the sign string uses.
    EXPECT_EQ(request.keys(), (QStringList{"appid", "noncestr", "package", "partnerid", "prepayid", "timestamp"}));
    EXPECT_EQ(request.value("appid"), "wx0123456789abcdef");
    EXPECT_EQ(request.value("partnerid"), "1900000109");
    EXPECT_EQ(request.value("package"), "Sign=WXPay");
    EXPECT_EQ(worker.createMd5Sign(request), "b8426a28ab33a5daff06057e4599d2c4");
    // md5 of bare key=<apiKey> equals the digest of the empty-field case above, tying
    // ZFViewController::md5 to WeChatPaySign.
    EXPECT_EQ(ZFViewController::md5("key=" + kApiKey), "154177c4ef93a63efcdffa81fe3680ce");
}

// ---- The Alipay order

TEST_F(MerchantSettingsTest, OrderStringHasTheFieldsInOrderWithTheAmountUnchanged)
{
    // Trade number and amount go in unchanged; every other field of kGoldenOrder comes from the
    // merchant settings.
    const Order order = ZFViewController::makeOrder("20240521093015123", "12.5");
    EXPECT_EQ(order.description(), kGoldenOrder);
    // Left unset, so sign_date and app_id are absent from the string.
    EXPECT_FALSE(order.rsaDate);
    EXPECT_FALSE(order.appID);
    EXPECT_TRUE(order.extraParams().isEmpty());
}

TEST(OrderTest, WritesOnlyTheFieldsThatAreSet)
{
    // A default Order writes nothing, and each field appears once assigned, even to an empty
    // string. Fields keep a fixed order: seller_id is assigned last here yet written first, and
    // total_fee comes before sign_date and app_id.
    Order order;
    EXPECT_EQ(order.description(), "");
    order.amount = "50";
    EXPECT_EQ(order.description(), "total_fee=\"50\"");
    order.appID = "2016";
    order.rsaDate = "2024-05-21 09:30:15";
    order.seller = "";  // set, though empty
    EXPECT_EQ(order.description(), "seller_id=\"\"&total_fee=\"50\"&sign_date=\"2024-05-21 09:30:15\"&app_id=\"2016\"");
}

// ---- The Alipay signature

TEST(AlipaySignatureTest, SignatureVerifiesWithThePublicHalfAndIsEscaped)
{
    const QString& key = TestMerchantKeys::merchantKey();
    const auto signature = AlipaySignature::sign(kGoldenOrder, key);
    // An empty result would mean the key could not be used.
    ASSERT_TRUE(signature);
    // Base64's '+', '/' and '=' must all be percent-escaped, leaving only letters, digits and %.
    EXPECT_FALSE(signature->contains('+'));
    EXPECT_FALSE(signature->contains('/'));
    EXPECT_FALSE(signature->contains('='));
    for (const QChar c : *signature)
        EXPECT_TRUE(c.isLetterOrNumber() || c == '%') << QString(c).toStdString();

    const QByteArray raw = unescapeSignature(*signature);
    EXPECT_EQ(raw.size(), 128);  // a 1024-bit key
    EXPECT_TRUE(TestMerchantKeys::verify(kGoldenOrder.toUtf8(), raw, key));
    // PKCS #1 v1.5 is deterministic: OpenSSL's own signature of the same bytes is the same.
    EXPECT_EQ(raw, TestMerchantKeys::sign(kGoldenOrder.toUtf8(), key));

    // It binds the exact text and the key.
    QString changed = kGoldenOrder;
    // Changing only the amount must break verification, and so must verifying against another key.
    changed.replace("total_fee=\"12.5\"", "total_fee=\"0.01\"");
    EXPECT_FALSE(TestMerchantKeys::verify(changed.toUtf8(), raw, key));
    EXPECT_FALSE(TestMerchantKeys::verify(kGoldenOrder.toUtf8(), raw, TestMerchantKeys::otherKey()));
}

TEST(AlipaySignatureTest, EscapingAndTheSignedOrderString)
{
    EXPECT_EQ(AlipaySignature::escape("ab+/cd=="), "ab%2B%2Fcd%3D%3D");
    EXPECT_EQ(AlipaySignature::escape("AZaz09"), "AZaz09");
    // The signed string appends the already escaped signature as sign="..." and then
    // sign_type="RSA", each value quoted.
    EXPECT_EQ(AlipaySignature::signedOrderString("partner=\"1\"", "ab%2B"),
              "partner=\"1\"&sign=\"ab%2B\"&sign_type=\"RSA\"");
}

TEST(AlipaySignatureTest, UnusableKeysGiveNoSignature)
{
    // The inconsistent key must parse, so its refusal below comes from the key check and not from
    // reading it.
    const QString good = TestMerchantKeys::merchantKey();
    TestMerchantKeys::Key rsa = TestMerchantKeys::read(good);
    ASSERT_TRUE(rsa);
    const QString inconsistent = TestMerchantKeys::inconsistentRsaKey();
    ASSERT_FALSE(inconsistent.isEmpty());
    ASSERT_TRUE(TestMerchantKeys::read(inconsistent)) << "the inconsistent key must still parse";

    struct Case {
        const char* name;
        QString key;
    };
    // Each case fails differently: encoding, length, extra bytes, an inner line break, PKCS #1
    // wrapping where PKCS #8 is read, a non-RSA key, or a private exponent not matching its
    // modulus.
    const Case cases[] = {
        {"empty", ""},
        {"not Base64", "this is not a key!"},
        {"Base64 of something else", QString::fromLatin1(QByteArray("no key in here").toBase64())},
        {"cut short", good.left(good.size() / 2)},
        {"trailing bytes", QString::fromLatin1((QByteArray::fromBase64(good.toLatin1()) + "xx").toBase64())},
        {"broken over lines", good.left(64) + "\n" + good.mid(64)},
        {"PKCS #1 instead of PKCS #8", TestMerchantKeys::pkcs1(rsa.get())},
        {"not an RSA key", TestMerchantKeys::ecKey()},
        {"private exponent not of this modulus", inconsistent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(AlipaySignature::sign(kGoldenOrder, c.key));
    }
    // A surrounding line break, as a file's last line has, is no reason to refuse.
    EXPECT_TRUE(AlipaySignature::sign(kGoldenOrder, good + "\n"));
}

// ---- Values that enter signed strings

TEST(PaymentChecksTest, AmountsArePlainDecimalsWithAtMostTwoPlaces)
{
    // Digits with an optional point and one or two more digits; leading zeros ('007') and zero
    // itself pass.
    for (const char* amount : {"50", "12.5", "0.01", "0", "100.00", "007"})
        EXPECT_TRUE(PaymentChecks::isPlainAmount(QString::fromUtf8(amount))) << amount;
    // Signs, spaces, exponents, separators, full-width digits, hex, a trailing newline and text
    // that would add order fields are all refused.
    for (const char* amount : {"", "12.", ".5", "12.345", "-1", "+1", " 50", "50 ", "1e3", "1,000", "1.2.3",
                               "12.5\"&total_fee=\"0.01", "12.5&it_b_pay=1m", "１２", "0x10", "NaN", "50\n"})
        EXPECT_FALSE(PaymentChecks::isPlainAmount(QString::fromUtf8(amount))) << amount;
}

TEST(PaymentChecksTest, ServerValuesHoldNothingThatChangesASignedString)
{
    // Letters, digits, '-', '_', '/' and even a space or Chinese text are accepted.
    for (const char* value : {"20240521093015123", "wx201410272009395522657a690389285100",
                              "5K8264ILTKCH16CQ2502SI8ZNMTM67VS", "T-2024_05/21", "订单 1"})
        EXPECT_TRUE(PaymentChecks::isSafeOrderValue(QString::fromUtf8(value))) << value;
    // Refused: empty values; a quote, & or =, which could start a new field in a signed string;
    // and control characters, including DEL (0x7f) and NEL (0x85).
    const QString refused[] = {"", "T1\"&total_fee=\"0.01", "T1&seller_id=x", "a=b", "T1\n", "T\t1",
                               QString("T1") + QChar(0), QString("T1") + QChar(0x7f), QString("T1") + QChar(0x85)};
    // Failures print percent-encoded so control characters stay readable.
    for (const QString& value : refused)
        EXPECT_FALSE(PaymentChecks::isSafeOrderValue(value)) << QUrl::toPercentEncoding(value).toStdString();
}

TEST(PaymentChecksTest, PlainAmountsCountInCents)
{
    // cents scales by 100: '10.8' gives 1080 and '10.20' gives 1020. The largest accepted, 15
    // integer digits with .99, gives 99999999999999999.
    const std::pair<const char*, qint64> counted[] = {
        {"0", 0}, {"0.0", 0}, {"0.00", 0}, {"00", 0}, {"0.01", 1}, {"10.8", 1080}, {"10.20", 1020},
        {"120.0", 12000}, {"007", 700}, {"999999999999999.99", 99999999999999999},
    };
    for (const auto& [amount, cents] : counted) {
        EXPECT_EQ(PaymentChecks::cents(QString::fromUtf8(amount)), cents) << amount;
        EXPECT_EQ(PaymentChecks::isZeroAmount(QString::fromUtf8(amount)), cents == 0) << amount;
    }
    // No value for anything isPlainAmount refuses, nor for 1000000000000000 (16 digits), which is
    // past the range above. isZeroAmount is false whenever cents gives no value.
    for (const char* amount : {"", "12.345", "-1", " 0", "0.", "abc", "1000000000000000"}) {
        EXPECT_FALSE(PaymentChecks::cents(QString::fromUtf8(amount))) << amount;
        EXPECT_FALSE(PaymentChecks::isZeroAmount(QString::fromUtf8(amount))) << amount;
    }
}
