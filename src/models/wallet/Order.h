#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// An Alipay order. `description()` writes the fields that are set, in this order, as the order
// string that gets signed and handed to Alipay: key="value" pairs joined by "&". Values go in as
// they are, without escaping, so whoever fills an order must only put in values that hold no
// double quote and no "&" (the payment worker checks the values that come from outside).
struct Order {
    std::optional<QString> partner;             // partner
    std::optional<QString> seller;              // seller_id
    std::optional<QString> tradeNO;             // out_trade_no
    std::optional<QString> productName;         // subject
    std::optional<QString> productDescription;  // body
    std::optional<QString> amount;              // total_fee
    std::optional<QString> notifyURL;           // notify_url
    std::optional<QString> service;             // service
    std::optional<QString> paymentType;         // payment_type
    std::optional<QString> inputCharset;        // _input_charset
    std::optional<QString> itBPay;              // it_b_pay
    std::optional<QString> showUrl;             // show_url
    std::optional<QString> rsaDate;             // sign_date
    std::optional<QString> appID;               // app_id

    // Further pairs written after the named fields; read-only, and never filled by this system.
    const QMap<QString, QString>& extraParams() const { return m_extraParams; }

    QString description() const
    {
        QStringList pairs;
        const auto add = [&pairs](const char* key, const std::optional<QString>& value) {
            if (value)
                pairs << QLatin1String(key) + QStringLiteral("=\"") + *value + QLatin1Char('"');
        };
        add("partner", partner);
        add("seller_id", seller);
        add("out_trade_no", tradeNO);
        add("subject", productName);
        add("body", productDescription);
        add("total_fee", amount);
        add("notify_url", notifyURL);
        add("service", service);
        add("payment_type", paymentType);
        add("_input_charset", inputCharset);
        add("it_b_pay", itBPay);
        add("show_url", showUrl);
        add("sign_date", rsaDate);
        add("app_id", appID);
        for (auto it = m_extraParams.constBegin(); it != m_extraParams.constEnd(); ++it)
            pairs << it.key() + QStringLiteral("=\"") + it.value() + QLatin1Char('"');
        return pairs.join(QLatin1Char('&'));
    }

private:
    QMap<QString, QString> m_extraParams;
};
