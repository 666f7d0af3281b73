#pragma once

#include "platform/links/WeChatMessages.h"

#include <QString>
#include <QVariantMap>

// The URLs by which WeChat and Alipay hand the user back to this application.
namespace LinkUrls {

// "wx<app id>://pay/?ret=<code>" or "wx<app id>://share/?ret=<code>".
QString weChatUrl(const QString& appId, WeChatResponse::Kind kind, int code);

// "<scheme>://safepay/?<the result as JSON, percent-encoded>".
QString alipayResultUrl(const QString& scheme, const QVariantMap& result);

}  // namespace LinkUrls
