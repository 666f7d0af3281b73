#pragma once

#include "platform/links/AlipayLink.h"

class Settings;

// The Alipay of this machine: a payment is answered a moment later by reopening the
// application with Alipay's answer URL through the application's URL entry. The answer's
// resultStatus is "9000" (paid) unless set otherwise.
//
// Like Alipay itself, it checks the order first: the order string must end in
// &sign="<signature>"&sign_type="RSA", and the signature (Base64, percent-escaped) must verify,
// as RSA with SHA-1 and PKCS #1 v1.5 padding over everything before "&sign=", with the public
// half of the merchant key of the settings ([alipay] private_key). An order that does not
// verify is answered with resultStatus "4000", whatever status is set.
// With a confirmation set, the person decides instead: a well-signed order is answered with
// "9000" when they pay and kCancelledStatus when they cancel.
// Like Alipay's servers, it tells the merchant of every order paid: the notice callback gets the
// order's out_trade_no and its total_fee, the amount taken.
// Reads [alipay] scheme, this application's URL scheme; without one (or with an empty one) the
// scheme is kDefaultScheme.
class LocalAlipayLink final : public AlipayLink {
public:
    using OpenUrl = std::function<void(const QString& url)>;
    // Asks whether to pay; calls `decide` once with the answer.
    using Confirm = std::function<void(std::function<void(bool pay)> decide)>;

    static constexpr const char* kRefusedStatus = "4000";
    static constexpr const char* kPaidStatus = "9000";
    static constexpr const char* kCancelledStatus = "6001";

    explicit LocalAlipayLink(const Settings& settings);

    // The application's URL entry, where Alipay's answers arrive.
    void setOpenUrl(OpenUrl openUrl) { m_openUrl = std::move(openUrl); }
    // The status every well-signed order is answered with.
    void setResultStatus(const QString& status) { m_resultStatus = status; }
    QString resultStatus() const { return m_resultStatus; }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    // Called with the trade number and the amount of each order paid.
    using Notice = std::function<void(const QString& tradeNo, const QString& totalFee)>;
    void setNotice(Notice notice) { m_notice = std::move(notice); }

    void payOrder(const QString& orderString, const QString& fromScheme, Callback callback) override;

    // The application's URL scheme the settings give: [alipay] scheme, else kDefaultScheme.
    static QString schemeFrom(const Settings& settings);

    // Whether a signed order string verifies with the public half of the given merchant key
    // (one line of Base64 holding a PKCS #8 RSA key).
    static bool signatureVerifies(const QString& signedOrder, const QString& merchantKeyBase64);
    // The value of one key of an order string (out_trade_no, total_fee…); empty without it.
    static QString orderField(const QString& orderString, const QString& key);

private:
    OpenUrl m_openUrl;
    Confirm m_confirm;
    Notice m_notice;
    QString m_resultStatus = QStringLiteral("9000");
};
