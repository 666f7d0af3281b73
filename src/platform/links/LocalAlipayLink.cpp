#include "platform/links/LocalAlipayLink.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/links/LinkUrls.h"

LocalAlipayLink::LocalAlipayLink(const Settings& settings)
    : AlipayLink(settings.string(QStringLiteral("alipay/scheme")))
{
}

void LocalAlipayLink::payOrder(const QString& orderString, const QString& fromScheme, Callback callback)
{
    AlipayLink::payOrder(orderString, fromScheme, std::move(callback));
    if (!m_openUrl)
        return;
    const QVariantMap result{
        {QStringLiteral("resultStatus"), m_resultStatus},
        {QStringLiteral("memo"), QString()},
        {QStringLiteral("result"), QString()},
    };
    env::scheduler().main([openUrl = m_openUrl, url = LinkUrls::alipayResultUrl(fromScheme, result)] {
        openUrl(url);
    });
}
