/*
 * Passes a local provider's paid-order notice on to the API's notice address. attach gives each
 * local WeChat or Alipay link a callback that calls send; links of any other type are left as they
 * are.
 */
#include "wallet/ProviderNotice.h"

#include "platform/core/Environment.h"
#include "platform/links/LocalAlipayLink.h"
#include "platform/links/LocalWeChatLink.h"
#include "shell/ApiRequest.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcNotice, "quillora.payment")
}

namespace ProviderNotice {

void send(const QString& tradeNo, const QString& totalFee, std::function<void()> delivered)
{
    // The notice carries no session: it speaks for the provider, not for the signed-in account.
    QVariantMap params{
        {QStringLiteral("out_trade_no"), tradeNo},
        {QStringLiteral("trade_status"), QString::fromLatin1(kPaidStatus)},
    };
    // WeChat passes an empty amount, so its notice carries no total_fee.
    if (!totalFee.isEmpty())
        params.insert(QStringLiteral("total_fee"), totalFee);
    ApiRequest::get(ApiRequest::defaultBaseUrl(), QString::fromLatin1(kPath), params,
                    [delivered = std::move(delivered)](const QJsonObject&) {
                        // Runs on any answer, success or not; a failure to reach the server only
                        // logs.
                        if (delivered)
                            delivered();
                    },
                    [](const HttpError&) { qCInfo(lcNotice) << "a payment notice did not reach the server"; });
}

void attach(Environment& environment)
{
    if (auto weChat = std::dynamic_pointer_cast<LocalWeChatLink>(environment.weChat))
        weChat->setNotice([](const QString& prepayId) { send(prepayId, QString()); });
    if (auto alipay = std::dynamic_pointer_cast<LocalAlipayLink>(environment.alipay))
        alipay->setNotice([](const QString& tradeNo, const QString& totalFee) { send(tradeNo, totalFee); });
}

}  // namespace ProviderNotice
