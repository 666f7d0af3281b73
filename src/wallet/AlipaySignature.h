#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The merchant's signature of an Alipay order string: RSA with PKCS #1 v1.5 padding over the
// SHA-1 of the string's UTF-8 bytes, with the merchant's private key (one line of Base64 holding
// a PKCS #8 DER key), written in Base64 and percent-escaped for a URL.
// Neither the key nor anything signed is ever logged.
namespace AlipaySignature {

// The escaped signature; nothing when the key cannot be read, is not a consistent RSA key, or
// the signature cannot be made.
std::optional<QString> sign(const QString& orderString, const QString& privateKeyBase64);

// Percent-escapes Base64 text for a URL: every character but ASCII letters, digits and
// "-._~" becomes "%" and two upper-case hexadecimal digits ("+" %2B, "/" %2F, "=" %3D).
QString escape(const QByteArray& base64);

// The order string with its signature: order + &sign="<signature>"&sign_type="RSA".
QString signedOrderString(const QString& orderString, const QString& escapedSignature);

}  // namespace AlipaySignature
