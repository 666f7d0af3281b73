/*
 * Signs an order string with RSA over SHA-1 through OpenSSL's EVP interface. sign decodes the
 * Base64 PKCS #8 key and checks that it is a consistent RSA key. It then signs the UTF-8 bytes and
 * Base64-encodes and percent-escapes the result. OpenSSL objects live in unique_ptrs with matching
 * deleters, and buffers that held key bytes are cleansed before they are released. Any failure
 * gives no value, and the OpenSSL error queue is emptied in every case.
 */
#include "wallet/AlipaySignature.h"

#include <QUrl>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace AlipaySignature {

namespace {

// Deleters that let unique_ptr release each OpenSSL object with its matching free call.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct KeyInfoFree {
    void operator()(PKCS8_PRIV_KEY_INFO* info) const { PKCS8_PRIV_KEY_INFO_free(info); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// Wipes a buffer that held key material before it goes back to the heap.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

// The private key from its one-line Base64 PKCS #8 form, when it is a consistent RSA key.
Key readRsaPrivateKey(const QString& base64)
{
    QByteArray text = base64.trimmed().toLatin1();
    // AbortOnBase64DecodingErrors rejects text with characters outside Base64 instead of skipping
    // them, and the result then tests false.
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    wipe(text);
    if (!decoded || decoded.decoded.isEmpty())
        return nullptr;
    QByteArray der = std::move(decoded.decoded);

    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    const auto* const end = cursor + der.size();
    // d2i moves cursor past what it parsed. The key counts only when it used every decoded byte,
    // so trailing data rejects it.
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, KeyInfoFree> info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, der.size()));
    const bool whole = cursor == end;
    wipe(der);
    if (!info || !whole)
        return nullptr;

    Key key(EVP_PKCS82PKEY(info.get()));
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA"))
        return nullptr;
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    // EVP_PKEY_check returns 1 only when the key's components agree with one another.
    if (!check || EVP_PKEY_check(check.get()) != 1)
        return nullptr;
    return key;
}

std::optional<QByteArray> rsaSha1(EVP_PKEY* key, const QByteArray& data)
{
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key) != 1)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    size_t length = 0;
    // The first call, with a null buffer, only reports the largest signature size. The second call
    // writes the signature and may lower length, which is why the buffer is truncated afterwards.
    if (EVP_DigestSign(context.get(), nullptr, &length, bytes, static_cast<size_t>(data.size())) != 1)
        return std::nullopt;
    QByteArray signature(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                       static_cast<size_t>(data.size())) != 1)
        return std::nullopt;
    signature.truncate(static_cast<qsizetype>(length));
    return signature;
}

}  // namespace

std::optional<QString> sign(const QString& orderString, const QString& privateKeyBase64)
{
    std::optional<QByteArray> signature;
    // The key is freed when this if statement ends, before the error queue is cleared.
    if (Key key = readRsaPrivateKey(privateKeyBase64))
        signature = rsaSha1(key.get(), orderString.toUtf8());
    // Leave nothing of a failure behind in OpenSSL's error queue for others to trip over.
    ERR_clear_error();
    if (!signature || signature->isEmpty())
        return std::nullopt;
    return escape(signature->toBase64());
}

QString escape(const QByteArray& base64)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(base64)));
}

QString signedOrderString(const QString& orderString, const QString& escapedSignature)
{
    return orderString + QStringLiteral("&sign=\"") + escapedSignature + QStringLiteral("\"&sign_type=\"RSA\"");
}

}  // namespace AlipaySignature
