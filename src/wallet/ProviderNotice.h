#pragma once

#include <QString>

#include <functional>

struct Environment;

// What a payment provider's server tells the merchant's server once an order is paid. The
// providers of this machine have no server of their own, so the client passes their notice on
// to the API's notice address, where the order is settled (a recharge credited, a mission
// marked paid).
namespace ProviderNotice {

inline constexpr const char* kPath = "v3/vkt/pay_notify/notify";
inline constexpr const char* kPaidStatus = "TRADE_SUCCESS";

// Sends the notice for one paid order: its trade number (Alipay) or prepay id (WeChat), and the
// amount taken as the provider states it (Alipay's total_fee, the amount of the order string the
// client signed; WeChat's notice names none, as WeChat takes the prepay order's own amount).
// `delivered` runs once the server has answered, whatever it said; not when it could not be
// reached.
void send(const QString& tradeNo, const QString& totalFee, std::function<void()> delivered = {});

// Lets this machine's WeChat and Alipay of the environment send their notices.
void attach(Environment& environment);

}  // namespace ProviderNotice
