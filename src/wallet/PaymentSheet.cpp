#include "wallet/PaymentSheet.h"

#include "platform/core/Environment.h"
#include "platform/links/LocalAlipayLink.h"
#include "platform/links/LocalWeChatLink.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

#include <memory>

namespace PaymentSheet {

void ask(const QString& title, std::function<void(bool pay)> decide)
{
    Window* window = Window::keyWindow();
    const auto top = window ? window->topViewController() : nullptr;
    if (!top) {
        decide(false);
        return;
    }
    // On a phone the provider's application takes over the whole screen: the amount being
    // typed is done with, and its keyboard does not come back when the sheet goes (as it would
    // after an alert that only stood over the screen for a moment).
    top->endEditing();
    auto sheet = AlertController::create(title, QString(), AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("支付"), AlertAction::Style::Default, [decide] { decide(true); });
    sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel, [decide] { decide(false); });
    top->presentViewController(sheet, true);
    // Over a screen that already presents another, the sheet cannot show: the payment is
    // cancelled rather than left waiting.
    if (!sheet->presentingViewController())
        decide(false);
}

void attach(Environment& environment)
{
    if (auto weChat = std::dynamic_pointer_cast<LocalWeChatLink>(environment.weChat)) {
        weChat->setConfirm([](std::function<void(bool)> decide) { ask(QStringLiteral("微信支付"), std::move(decide)); });
    }
    if (auto alipay = std::dynamic_pointer_cast<LocalAlipayLink>(environment.alipay)) {
        alipay->setConfirm([](std::function<void(bool)> decide) { ask(QStringLiteral("支付宝支付"), std::move(decide)); });
    }
}

}  // namespace PaymentSheet
