#pragma once

#include <QString>

#include <functional>

struct Environment;

// The choice the WeChat and Alipay of this machine leave to the person: an action sheet in the
// window with "支付" and "取消", in place of the provider's own application.
namespace PaymentSheet {

// Shows the sheet over what the window shows now; `decide` runs once, with true for "支付".
// Without a window to show it in, the payment is cancelled.
void ask(const QString& title, std::function<void(bool pay)> decide);

// Lets this machine's WeChat and Alipay of the environment ask through the sheet.
void attach(Environment& environment);

}  // namespace PaymentSheet
