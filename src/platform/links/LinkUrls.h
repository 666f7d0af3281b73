#pragma once

#include "platform/links/WeChatMessages.h"

#include <QString>
#include <QVariantMap>

// The URLs by which WeChat and Alipay hand the user back to this application.
namespace LinkUrls {

// "<app id>://pay/?ret=<code>" or "<app id>://share/?ret=<code>": the WeChat application id
// ("wx" and 16 hexadecimal digits) is itself the scheme WeChat reopens the application with.
QString weChatUrl(const QString& appId, WeChatResponse::Kind kind, int code);

// "<scheme>://safepay/?<the result as JSON, percent-encoded>".
QString alipayResultUrl(const QString& scheme, const QVariantMap& result);

}  // namespace LinkUrls
