/*
 * Simulates the Alipay app on this machine. payOrder first checks the order's RSA signature
 * against the public half of the merchant key from the settings, then picks a status: the refusal
 * code, the confirmation callback's choice, or the set result status. That status is turned into
 * Alipay's result URL and handed to the application's URL entry on the main thread through the
 * scheduler. The deleters keep OpenSSL objects in unique_ptrs so every early return frees them.
 * Without setOpenUrl, payOrder only calls the base class and answers nothing.
 */
#include "platform/links/LocalAlipayLink.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/links/LinkUrls.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcAlipay, "quillora.alipay")

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// The public half of the merchant's RSA key: the private key is read only to take its public
// part out, and the verification below sees nothing else.
Key merchantPublicKey(const QString& base64)
{
    // AbortOnBase64DecodingErrors makes any character outside Base64 fail the whole decode, so a
    // malformed key gives nullptr instead of a partial DER.
    auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return nullptr;
    QByteArray& der = decoded.decoded;
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_AutoPrivateKey detects the key type from the DER. The decoded buffer is wiped right
    // after, whether or not parsing succeeded, so the private key bytes do not stay in memory.
    Key privateKey(d2i_AutoPrivateKey(nullptr, &cursor, der.size()));
    if (!der.isEmpty())
        OPENSSL_cleanse(der.data(), static_cast<size_t>(der.size()));
    // Only RSA keys pass, because signatureVerifies checks RSA signatures.
    if (!privateKey || !EVP_PKEY_is_a(privateKey.get(), "RSA"))
        return nullptr;

    unsigned char* publicDer = nullptr;
    // Writing the key out as SubjectPublicKeyInfo and parsing it back gives a key object that
    // holds only the public parts. The buffer OpenSSL allocated is released with OPENSSL_free once
    // it is parsed.
    const int length = i2d_PUBKEY(privateKey.get(), &publicDer);
    if (length <= 0)
        return nullptr;
    const unsigned char* publicCursor = publicDer;
    Key publicKey(d2i_PUBKEY(nullptr, &publicCursor, length));
    OPENSSL_free(publicDer);
    return publicKey;
}

}  // namespace

LocalAlipayLink::LocalAlipayLink(const Settings& settings)
    : AlipayLink(schemeFrom(settings))
{
}

QString LocalAlipayLink::schemeFrom(const Settings& settings)
{
    // A whitespace-only setting counts as unset.
    const QString scheme = settings.string(QStringLiteral("alipay/scheme")).trimmed();
    return scheme.isEmpty() ? QString::fromLatin1(kDefaultScheme) : scheme;
}

bool LocalAlipayLink::signatureVerifies(const QString& signedOrder, const QString& merchantKeyBase64)
{
    const QString signMarker = QStringLiteral("&sign=\"");
    const QString typeSuffix = QStringLiteral("\"&sign_type=\"RSA\"");
    // lastIndexOf takes the final marker, so a &sign=" inside the signed content cannot split the
    // string early. An index of 0 is refused because nothing would be signed. Example: for
    // a="1"&sign="ab%2B"&sign_type="RSA", at is 5, the signature span is ab%2B and the content is
    // a="1".
    const qsizetype at = signedOrder.lastIndexOf(signMarker);
    if (at <= 0 || !signedOrder.endsWith(typeSuffix))
        return false;
    const qsizetype start = at + signMarker.size();
    const qsizetype length = signedOrder.size() - typeSuffix.size() - start;
    if (length <= 0)
        return false;
    const QString escaped = signedOrder.mid(start, length);
    // A quote inside the span means the marker and suffix do not frame one quoted value, so the
    // order is refused.
    if (escaped.contains(QLatin1Char('"')))
        return false;
    // Percent-decoding comes before Base64, so %2B becomes + first.
    const auto signature = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(escaped.toLatin1()),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.isEmpty())
        return false;

    const Key key = merchantPublicKey(merchantKeyBase64);
    bool verified = false;
    if (key) {
        // The signed content is the UTF-8 bytes of everything before the marker.
        const QByteArray content = signedOrder.left(at).toUtf8();
        std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
        // EVP_DigestVerify returns 1 only for a good signature. A bad signature (0) and an error
        // (negative) both give false.
        verified = context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1
                && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.decoded.constData()),
                                    static_cast<size_t>(signature.decoded.size()),
                                    reinterpret_cast<const unsigned char*>(content.constData()),
                                    static_cast<size_t>(content.size())) == 1;
    }
    // Failed parses and verifications leave entries in the thread's OpenSSL error queue. Clearing
    // it keeps later, unrelated OpenSSL calls from reporting them.
    ERR_clear_error();
    return verified;
}

QString LocalAlipayLink::orderField(const QString& orderString, const QString& key)
{
    // The key is escaped and must start the string or follow &. The value runs between quotes and
    // cannot contain one, and the first match wins. Example: out_trade_no="T1"&total_fee="0.01"
    // with total_fee gives 0.01. A missing key captures nothing and gives an empty string.
    const QRegularExpression pair(QStringLiteral("(?:^|&)%1=\"([^\"]*)\"").arg(QRegularExpression::escape(key)));
    return pair.match(orderString).captured(1);
}

void LocalAlipayLink::payOrder(const QString& orderString, const QString& fromScheme, Callback callback)
{
    // The base class sees the order first, even when no URL entry is set and nothing will be
    // answered.
    AlipayLink::payOrder(orderString, fromScheme, std::move(callback));
    if (!m_openUrl)
        return;
    // The lambda captures copies rather than this, because a confirmation may call it after
    // payOrder has returned.
    const auto answer = [openUrl = m_openUrl, fromScheme, notice = m_notice,
                         tradeNo = orderField(orderString, QStringLiteral("out_trade_no")),
                         totalFee = orderField(orderString, QStringLiteral("total_fee"))](const QString& status) {
        if (notice && status == QLatin1String(kPaidStatus) && !tradeNo.isEmpty())
            notice(tradeNo, totalFee);
        const QVariantMap result{
            {QStringLiteral("resultStatus"), status},
            {QStringLiteral("memo"), QString()},
            {QStringLiteral("result"), QString()},
        };
        env::scheduler().main([openUrl, url = LinkUrls::alipayResultUrl(fromScheme, result)] { openUrl(url); });
    };
    // The merchant key is read from env::settings on each call, not from the Settings given to the
    // constructor. A refused order ignores both the confirmation and m_resultStatus.
    if (!signatureVerifies(orderString, env::settings().string(QStringLiteral("alipay/private_key")))) {
        qCInfo(lcAlipay) << "order refused: its signature does not verify with the merchant key";
        answer(QString::fromLatin1(kRefusedStatus));
        return;
    }
    if (m_confirm) {
        m_confirm([answer](bool pay) {
            answer(QString::fromLatin1(pay ? kPaidStatus : kCancelledStatus));
        });
        return;
    }
    // The notice also fires here when m_resultStatus has been left at or set to "9000".
    answer(m_resultStatus);
}
