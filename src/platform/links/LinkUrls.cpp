/*
 * Builds the answer URLs that the links take back. WeChat answers are "<appId>://pay/?ret=<code>"
 * or the same with host "share". Alipay answers carry the result map as compact JSON,
 * percent-encoded after "<scheme>://safepay/?", which is the form AlipayLink reads.
 */
#include "platform/links/LinkUrls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace LinkUrls {

QString weChatUrl(const QString& appId, WeChatResponse::Kind kind, int code)
{
    const QString host = kind == WeChatResponse::Kind::Pay ? QStringLiteral("pay") : QStringLiteral("share");
    return QStringLiteral("%1://%2/?ret=%3").arg(appId, host).arg(code);
}

QString alipayResultUrl(const QString& scheme, const QVariantMap& result)
{
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(result)).toJson(QJsonDocument::Compact);
    return scheme + QStringLiteral("://safepay/?") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json)));
}

}  // namespace LinkUrls
