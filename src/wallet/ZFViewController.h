#pragma once

#include "models/wallet/Order.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// The payment worker: turns a payment that a screen wants to make into a payment in the WeChat
// or the Alipay application. The server creates the order; the worker fetches it, completes and
// signs what the provider's application expects and hands it to the provider's link.
//
// A screen makes a new worker for every payment attempt (create()), calls ZFBUrl or WXDDUrl
// with the order dictionary {"mission_id": mission id or "charge", "pay_money": amount}, then
// sets SBack. The worker is never shown: its toasts and its failure alert appear over the screen
// that started it. It keeps itself alive while it is needed: the pending order request holds
// it, and for Alipay the link's result callback holds it until the result arrives.
class ZFViewController : public ViewController {
public:
    using Callback = std::function<void()>;
    using PayRequest = QMap<QString, QString>;

    // What a WeChat order answer allows.
    enum class WeChatAnswer {
        Usable,   // "prepay_id" and "nonce_str" are there and safe to sign
        Missing,  // one of them is missing (or not text): no pay request
        Refused,  // one of them is empty or holds a character that would change what we sign
    };

    static constexpr const char* kLoadFailedText = "加载失败，请检查网络设置";
    static constexpr const char* kResultTitle = "支付结果";
    static constexpr const char* kFailedText = "支付结果：失败！";
    static constexpr const char* kResultButton = "OK";
    static constexpr const char* kProductName = "Quillora企业版余额充值";
    static constexpr const char* kProductDescription = "余额充值";
    static constexpr const char* kNotifyPath = "v3/vkt/pay_notify/notify";

    // `host` is the screen that starts the payment; the worker does not keep it alive.
    static std::shared_ptr<ZFViewController> create(std::weak_ptr<ViewController> host);

    // Fetches the WeChat order from `url` (the default base URL + "v3/vkt/wx_pay") and starts
    // the WeChat payment.
    void WXDDUrl(const QString& url, const QVariantMap& order);
    // Builds, signs and sends the WeChat pay request for an order answer; sends nothing unless
    // the answer is Usable.
    void payByWinXin(const QJsonObject& answer);
    // The signature of a pay request, with the merchant API key of the settings.
    QString createMd5Sign(const PayRequest& request) const;
    static QString md5(const QString& text);

    // Fetches the Alipay order from `url` (the default base URL + "v3/vkt/alipay") and starts
    // the Alipay payment.
    void ZFBUrl(const QString& url, const QVariantMap& order);
    // Builds, signs and hands over the Alipay order for a trade number and an amount.
    void zhifubao(const QString& tradeNO, const QString& money);

    // Called once when Alipay reports success.
    const Callback& SBack() const { return m_SBack; }
    void setSBack(Callback callback) { m_SBack = std::move(callback); }

    // Called once the WeChat pay request has been handed to WeChat; its result comes back
    // later, through the application's URL entry.
    void setPayRequestSent(Callback callback) { m_payRequestSent = std::move(callback); }

    // The same work without a window, step by step.

    // The Alipay order for a trade number and an amount, with the merchant values of the
    // settings.
    static Order makeOrder(const QString& tradeNO, const QString& amount);
    // The WeChat pay request before its "sign": appid, noncestr, package, partnerid, prepayid,
    // timestamp (whole seconds, as given).
    static PayRequest makePayRequest(const QString& prepayId, const QString& nonceStr, qint64 timestamp);
    static WeChatAnswer checkWeChatAnswer(const QJsonObject& answer);
    // Alipay's result means paid: "resultStatus" is the text "9000".
    static bool isPaid(const QVariantMap& result);

    explicit ZFViewController(std::weak_ptr<ViewController> host);

private:
    std::shared_ptr<ZFViewController> self();
    // Signs and sends the order request; the answer goes to `answered`, failures to the toast.
    void requestOrder(const QString& url, const QVariantMap& order, const QString& body,
                      std::function<void(const QJsonObject&)> answered);
    void alipayResult(const QVariantMap& result);
    void showToast(const QString& text);
    void showFailureAlert();

    std::weak_ptr<ViewController> m_host;
    Callback m_SBack;
    Callback m_payRequestSent;
};
