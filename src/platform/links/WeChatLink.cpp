/*
 * Keeps the registered WeChat application id and turns answer URLs back into WeChatResponse values
 * for a delegate. A URL is accepted only when its scheme equals the id, its host names the kind of
 * answer, and its ret parses as an integer.
 */
#include "platform/links/WeChatLink.h"

#include "platform/core/SaturatedNumber.h"

#include <QUrl>
#include <QUrlQuery>

bool WeChatLink::registerApp(const QString& appId)
{
    // The id is trimmed, so a whitespace-only id leaves the link unregistered.
    m_appId = appId.trimmed();
    return isRegistered();
}

bool WeChatLink::handleOpenURL(const QUrl& url, WeChatLinkDelegate* delegate) const
{
    if (!isRegistered() || !url.isValid())
        return false;
    // Schemes compare case-insensitively, so upper- or lowercase hex digits in the id both match.
    if (url.scheme().compare(m_appId, Qt::CaseInsensitive) != 0)
        return false;

    WeChatResponse response;
    const QString host = url.host().toLower();
    if (host == QLatin1String("pay"))
        response.kind = WeChatResponse::Kind::Pay;
    else if (host == QLatin1String("share"))
        response.kind = WeChatResponse::Kind::Share;
    else
        return false;

    const QUrlQuery query(url);
    // A missing or non-integer ret rejects the URL, and the caller may then treat it as some other
    // link.
    const auto code = SaturatedNumber::integerText(query.queryItemValue(QStringLiteral("ret"), QUrl::FullyDecoded));
    if (!code)
        return false;
    response.errCode = SaturatedNumber::toInt(*code);
    response.errStr = query.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);

    // With no delegate the answer is dropped, but the URL still counts as handled.
    if (delegate)
        delegate->onResp(response);
    return true;
}
