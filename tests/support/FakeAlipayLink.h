#pragma once

#include "platform/links/AlipayLink.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

// An Alipay link that keeps the orders it was given and answers nothing; a test brings the
// answer back through processOrderWithPaymentResult (LinkUrls::alipayResultUrl builds it).
class FakeAlipayLink final : public AlipayLink {
public:
    using AlipayLink::AlipayLink;

    void payOrder(const QString& orderString, const QString& fromScheme, Callback callback) override
    {
        orders.append({orderString, fromScheme});
        AlipayLink::payOrder(orderString, fromScheme, std::move(callback));
    }

    QList<QPair<QString, QString>> orders;  // order string, scheme to return to
};

// Merchant RSA keys made at test time (no key is ever kept in the repository), in the one-line
// Base64 forms the settings take, and OpenSSL's own signing and verifying to check against.
namespace TestMerchantKeys {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

inline QString toBase64(const unsigned char* der, int length)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(der), length).toBase64());
}

// PKCS #8 PrivateKeyInfo, Base64 on one line.
inline QString pkcs8(EVP_PKEY* key)
{
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
    unsigned char* der = nullptr;
    const int length = info ? i2d_PKCS8_PRIV_KEY_INFO(info, &der) : 0;
    const QString text = length > 0 ? toBase64(der, length) : QString();
    OPENSSL_free(der);
    PKCS8_PRIV_KEY_INFO_free(info);
    return text;
}

// The traditional PKCS #1 RSAPrivateKey form, Base64 on one line.
inline QString pkcs1(EVP_PKEY* key)
{
    unsigned char* der = nullptr;
    const int length = i2d_PrivateKey(key, &der);
    const QString text = length > 0 ? toBase64(der, length) : QString();
    OPENSSL_free(der);
    return text;
}

inline Key read(const QString& base64)
{
    const QByteArray der = QByteArray::fromBase64(base64.toLatin1());
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    return Key(d2i_AutoPrivateKey(nullptr, &cursor, der.size()));
}

inline Key generateRsa(unsigned bits = 1024)
{
    return Key(EVP_RSA_gen(bits));
}

// One 1024-bit RSA key per test run, PKCS #8 Base64.
inline const QString& merchantKey()
{
    static const QString key = [] {
        Key generated = generateRsa();
        return pkcs8(generated.get());
    }();
    return key;
}

// Another RSA key, for signatures that must not verify.
inline const QString& otherKey()
{
    static const QString key = [] {
        Key generated = generateRsa();
        return pkcs8(generated.get());
    }();
    return key;
}

// An EC key in PKCS #8 form: well-formed, but not RSA.
inline QString ecKey()
{
    Key key(EVP_EC_gen("P-256"));
    return pkcs8(key.get());
}

// An RSA key whose private exponent does not belong to its modulus: it parses, but fails the
// key check.
inline QString inconsistentRsaKey()
{
    Key good = read(merchantKey());
    const char* names[] = {OSSL_PKEY_PARAM_RSA_N, OSSL_PKEY_PARAM_RSA_E, OSSL_PKEY_PARAM_RSA_D,
                           OSSL_PKEY_PARAM_RSA_FACTOR1, OSSL_PKEY_PARAM_RSA_FACTOR2,
                           OSSL_PKEY_PARAM_RSA_EXPONENT1, OSSL_PKEY_PARAM_RSA_EXPONENT2,
                           OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    BIGNUM* values[8] = {};
    for (int i = 0; i < 8; ++i)
        EVP_PKEY_get_bn_param(good.get(), names[i], &values[i]);
    BN_add_word(values[2], 2);  // d + 2
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    for (int i = 0; i < 8; ++i)
        OSSL_PARAM_BLD_push_BN(builder, names[i], values[i]);
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* bad = nullptr;
    EVP_PKEY_fromdata_init(context);
    EVP_PKEY_fromdata(context, &bad, EVP_PKEY_KEYPAIR, params);
    Key badKey(bad);
    const QString text = badKey ? pkcs8(badKey.get()) : QString();
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    for (BIGNUM* value : values)
        BN_free(value);
    ERR_clear_error();
    return text;
}

// OpenSSL's RSA-SHA1 (PKCS #1 v1.5) signature of the bytes, raw.
inline QByteArray sign(const QByteArray& data, const QString& keyBase64)
{
    Key key = read(keyBase64);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t length = 0;
    QByteArray signature;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    if (key && EVP_DigestSignInit(context, nullptr, EVP_sha1(), nullptr, key.get()) == 1
        && EVP_DigestSign(context, nullptr, &length, bytes, data.size()) == 1) {
        signature.resize(static_cast<qsizetype>(length));
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length, bytes, data.size()) == 1)
            signature.truncate(static_cast<qsizetype>(length));
        else
            signature.clear();
    }
    EVP_MD_CTX_free(context);
    return signature;
}

// Whether `signature` is a valid RSA-SHA1 signature of the bytes for the public half of the key.
inline bool verify(const QByteArray& data, const QByteArray& signature, const QString& keyBase64)
{
    Key privateKey = read(keyBase64);
    if (!privateKey)
        return false;
    unsigned char* publicDer = nullptr;
    const int length = i2d_PUBKEY(privateKey.get(), &publicDer);
    const unsigned char* cursor = publicDer;
    Key publicKey(length > 0 ? d2i_PUBKEY(nullptr, &cursor, length) : nullptr);
    OPENSSL_free(publicDer);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool ok = publicKey && EVP_DigestVerifyInit(context, nullptr, EVP_sha1(), nullptr, publicKey.get()) == 1
                 && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                                     signature.size(), reinterpret_cast<const unsigned char*>(data.constData()),
                                     data.size()) == 1;
    EVP_MD_CTX_free(context);
    ERR_clear_error();
    return ok;
}

// An order string signed the way the merchant signs it: &sign="<Base64, percent-escaped>"&sign_type="RSA".
inline QString signedOrder(const QString& order, const QString& keyBase64)
{
    const QByteArray escaped = QByteArray(sign(order.toUtf8(), keyBase64).toBase64()).toPercentEncoding();
    return order + "&sign=\"" + QString::fromLatin1(escaped) + "\"&sign_type=\"RSA\"";
}

}  // namespace TestMerchantKeys
