#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ViewController;
class ZFViewController;

// A screen's payment through Alipay or WeChat Pay: the worker that places the order, whether
// one is under way, and the WeChat result, which counts only while this screen's own pay
// request waits for it. On success the screen's `finished` runs: after the result alert for
// Alipay, at once for WeChat (whose result alert the application has shown already).
class ProviderPayment {
public:
    enum class Provider { Alipay, WeChat };

    static inline const QString kWeChatSuccessText = QStringLiteral("支付结果：成功!");
    static inline const QString kWeChatFailureText = QStringLiteral("支付结果：失败!");

    explicit ProviderPayment(std::function<void()> finished);

    // Places `order` ("mission_id", "pay_money") with the provider; `screen` shows the
    // worker's toasts and the result alert.
    void start(const std::shared_ptr<ViewController>& screen, Provider provider, const QVariantMap& order);
    // An order is being fetched, or a provider's result is awaited.
    bool isPaying() const;
    // The text of a "WXpayresult" notification.
    void weChatResult(const QString& text);

private:
    std::function<void()> m_finished;
    std::weak_ptr<ZFViewController> m_worker;
    // Shared with the worker's callback, which may outlive the screen.
    std::shared_ptr<bool> m_weChatPending = std::make_shared<bool>(false);
};
