/*
 * Starts one provider payment through a ZFViewController worker and tracks whether it is still
 * under way. The worker is held weakly, so a payment counts as running while the worker exists;
 * for WeChat a shared flag is also set once the pay request has gone, and cleared again by its
 * result.
 */
#include "wallet/ProviderPayment.h"

#include "platform/ui/AlertController.h"
#include "shell/ApiRequest.h"
#include "wallet/ZFViewController.h"

namespace {
const char* const kAlipaySuccessText = "支付结果：成功！";
}  // namespace

ProviderPayment::ProviderPayment(std::function<void()> finished)
    : m_finished(std::move(finished))
{
}

void ProviderPayment::start(const std::shared_ptr<ViewController>& screen, Provider provider,
                            const QVariantMap& order)
{
    auto worker = ZFViewController::create(screen);
    const QString base = ApiRequest::defaultBaseUrl();
    if (provider == Provider::Alipay) {
        worker->ZFBUrl(base + QStringLiteral("v3/vkt/alipay"), order);
    } else {
        worker->WXDDUrl(base + QStringLiteral("v3/vkt/wx_pay"), order);
        // Weak, so a callback that outlives this object writes nothing.
        std::weak_ptr<bool> pending = m_weChatPending;
        worker->setPayRequestSent([pending] {
            if (auto waiting = pending.lock())
                *waiting = true;
        });
    }
    // Alipay's success: the result alert, then the screen's way out.
    worker->setSBack([screen, finished = m_finished] {
        auto alert = AlertController::create(QString::fromUtf8(ZFViewController::kResultTitle),
                                             QString::fromUtf8(kAlipaySuccessText));
        alert->addAction(QString::fromUtf8(ZFViewController::kResultButton), AlertAction::Style::Default,
                         [screen, finished] { finished(); });
        screen->presentViewController(alert, true);
    });
    m_worker = worker;
}

bool ProviderPayment::isPaying() const
{
    // True while the worker lives, or after a WeChat pay request has gone and before its success
    // or failure result arrives.
    return !m_worker.expired() || *m_weChatPending;
}

void ProviderPayment::weChatResult(const QString& text)
{
    // Results of payments this screen did not start, and share results, are not ours.
    if (!*m_weChatPending)
        return;
    // Only the two known texts clear the flag; any other text leaves the payment waiting.
    if (text == kWeChatSuccessText) {
        *m_weChatPending = false;
        m_finished();
    } else if (text == kWeChatFailureText) {
        *m_weChatPending = false;
    }
}
