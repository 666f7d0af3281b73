#pragma once

#include "StubArea.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// Each account's wallet for the run: the balance in cents, the payment password and the ledger
// (newest first). Answers the account ("user"), the balance payment, the provider orders and
// the providers' payment notices, the ledger pages, the withdrawal and the payment password's
// check, change and reset (the reset's text-message code is "1234").
// A provider order is kept until the provider's notice says it was paid: a recharge (batch
// "charge") then raises the balance with a ledger row, a mission's order marks it paid. Alipay
// takes the amount of the order string the client signs, so its notice must name the order's
// own amount (total_fee), as a merchant server checks it; any other is refused and the order
// stays unpaid. WeChat takes the prepay order's amount, and its notice names none.
class StubWallet : public StubArea {
public:
    StubWallet(StubWorld& world, const QJsonObject& sample);

    QJsonObject answer(const StubRequest& request) override;
    QStringList openEndpoints() const override;

    struct Purse {
        qint64 balanceCents = 0;
        QString payPassword;
        // Ledger rows as the list gives them ("text", "mission_describe", "handle_time",
        // "handle_money"), with "direction" "in" or "out"; newest first.
        QList<QJsonObject> ledger;
    };
    Purse& purse(qint64 userId);

    // Adds a ledger row and moves the balance by `cents` (negative for spending).
    void record(qint64 userId, qint64 cents, const QString& badge, const QString& description);

private:
    QJsonObject user(const StubRequest& request);
    QJsonObject balancePay(const StubRequest& request);
    QJsonObject providerOrder(const StubRequest& request);
    QJsonObject paymentNotice(const StubRequest& request);
    QJsonObject ledgerPage(const StubRequest& request);
    QJsonObject withdraw(const StubRequest& request);
    QJsonObject payPassword(const StubRequest& request);
    void seedLedger(Purse& purse) const;

    QJsonObject m_sample;
    QHash<qint64, Purse> m_purses;
    // Phone numbers a reset code was sent to in the run.
    QStringList m_codesSent;
    int m_orders = 0;
    // Provider orders not yet paid, by trade number (Alipay) or prepay id (WeChat).
    struct PendingOrder {
        qint64 userId = 0;
        qint64 cents = 0;
        QString batchId;
        // Alipay: the notice names the amount taken, which must be `cents`.
        bool amountInNotice = false;
    };
    QHash<QString, PendingOrder> m_pendingOrders;
};
