#pragma once

#include "platform/links/AlipayLink.h"

#include <QPair>
#include <QStringList>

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
