/*
 * Runs one payment through the server and a provider application. WXDDUrl and ZFBUrl check the
 * amount; then requestOrder adds the session parameters, signs the URL and fetches the order. A
 * WeChat answer goes through checkWeChatAnswer to payByWinXin, which builds, signs and sends a
 * PayReq. An Alipay answer's trade number goes to zhifubao, which builds, signs and hands over an
 * Order whose result returns through alipayResult. Merchant values are read from the settings at
 * each use, and toasts and the failure alert reach the host screen only while it still exists.
 */
#include "wallet/ZFViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/Environment.h"
#include "platform/core/Settings.h"
#include "platform/links/AlipayLink.h"
#include "platform/links/WeChatLink.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Toast.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/GetData.h"
#include "shell/GetUrl.h"
#include "wallet/AlipaySignature.h"
#include "wallet/PaymentChecks.h"
#include "wallet/WeChatPaySign.h"

#include <QJsonValue>
#include <QLoggingCategory>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcWallet, "quillora.wallet")

constexpr double kToastSeconds = 1.0;

// Read on every call, so a changed setting applies to the next payment without rebuilding the
// worker.
QString setting(const char* key)
{
    return env::settings().string(QString::fromLatin1(key));
}

}  // namespace

std::shared_ptr<ZFViewController> ZFViewController::create(std::weak_ptr<ViewController> host)
{
    return std::make_shared<ZFViewController>(std::move(host));
}

ZFViewController::ZFViewController(std::weak_ptr<ViewController> host)
    : m_host(std::move(host))
{
}

std::shared_ptr<ZFViewController> ZFViewController::self()
{
    // Works only when the worker is owned by a shared_ptr, as create() makes it; otherwise
    // shared_from_this throws std::bad_weak_ptr.
    return std::static_pointer_cast<ZFViewController>(shared_from_this());
}

// ---- Order requests

void ZFViewController::requestOrder(const QString& url, const QVariantMap& order, const QString& body,
                                    std::function<void(const QJsonObject&)> answered)
{
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("pay_money"), order.value(QStringLiteral("pay_money")).toString());
    params.insert(QStringLiteral("body"), body);
    // The order's "mission_id" travels as "batch_id"; pay_money is sent as text, and body names
    // the provider.
    params.insert(QStringLiteral("batch_id"), order.value(QStringLiteral("mission_id")));
    const QString signedUrl = GetUrl().getRequestWithUrL(url, &params);

    // The request holds the worker until its answer has been handled.
    GetData::requestURL(
        signedUrl, QStringLiteral("GET"), {}, {},
        [worker = self(), answered = std::move(answered)](const QJsonObject& answer) { answered(answer); },
        [worker = self()](const HttpError&) { worker->showToast(QString::fromUtf8(kLoadFailedText)); });
}

void ZFViewController::WXDDUrl(const QString& url, const QVariantMap& order)
{
    if (!PaymentChecks::isPlainAmount(order.value(QStringLiteral("pay_money")).toString())) {
        qCInfo(lcWallet) << "WeChat payment not started: the amount is not a plain decimal";
        showToast(QString::fromUtf8(kLoadFailedText));
        return;
    }
    // Capturing this is enough here: the success lambda in requestOrder holds the worker while
    // this lambda runs.
    requestOrder(url, order, QStringLiteral("wxpay"), [this](const QJsonObject& answer) {
        if (checkWeChatAnswer(answer) == WeChatAnswer::Refused) {
            qCInfo(lcWallet) << "WeChat order answer refused: unusable prepay id or nonce";
            showToast(QString::fromUtf8(kLoadFailedText));
            return;
        }
        // A Missing answer still reaches payByWinXin, which then sends nothing, and the server's
        // "return_msg" is toasted in either case.
        payByWinXin(answer);
        showToast(answer.value(QStringLiteral("return_msg")).toString());
    });
}

void ZFViewController::ZFBUrl(const QString& url, const QVariantMap& order)
{
    // The amount is read once and captured, so zhifubao gets the amount checked here, not a value
    // from the server's answer.
    const QString money = order.value(QStringLiteral("pay_money")).toString();
    if (!PaymentChecks::isPlainAmount(money)) {
        qCInfo(lcWallet) << "Alipay payment not started: the amount is not a plain decimal";
        showToast(QString::fromUtf8(kLoadFailedText));
        return;
    }
    requestOrder(url, order, QStringLiteral("alipay"), [this, money](const QJsonObject& answer) {
        if (!ApiResponse::isSuccess(answer)) {
            showToast(QString::fromUtf8(kLoadFailedText));
            return;
        }
        const QJsonValue data = answer.value(QStringLiteral("data"));
        // A missing "data" or "out_trade_id" yields an empty trade number, which zhifubao checks
        // before building anything.
        zhifubao(data.toObject().value(QStringLiteral("out_trade_id")).toString(), money);
    });
}

// ---- WeChat Pay

ZFViewController::WeChatAnswer ZFViewController::checkWeChatAnswer(const QJsonObject& answer)
{
    const QJsonValue prepayId = answer.value(QStringLiteral("prepay_id"));
    const QJsonValue nonceStr = answer.value(QStringLiteral("nonce_str"));
    // Missing covers an absent key and also a value that is not a string, such as a number or
    // null.
    if (!prepayId.isString() || !nonceStr.isString())
        return WeChatAnswer::Missing;
    if (!PaymentChecks::isSafeOrderValue(prepayId.toString()) || !PaymentChecks::isSafeOrderValue(nonceStr.toString()))
        return WeChatAnswer::Refused;
    return WeChatAnswer::Usable;
}

ZFViewController::PayRequest ZFViewController::makePayRequest(const QString& prepayId, const QString& nonceStr,
                                                              qint64 timestamp)
{
    return {
        {QStringLiteral("appid"), setting("wechat/app_id")},
        {QStringLiteral("noncestr"), nonceStr},
        {QStringLiteral("package"), QStringLiteral("Sign=WXPay")},
        {QStringLiteral("partnerid"), setting("wechat/merchant_id")},
        {QStringLiteral("timestamp"), QString::number(timestamp)},
        {QStringLiteral("prepayid"), prepayId},
    };
}

QString ZFViewController::createMd5Sign(const PayRequest& request) const
{
    return WeChatPaySign::sign(request, setting("wechat/api_key"));
}

QString ZFViewController::md5(const QString& text)
{
    return WeChatPaySign::md5(text);
}

void ZFViewController::payByWinXin(const QJsonObject& answer)
{
    // Checked again because payByWinXin is public and may get an answer that never went through
    // WXDDUrl.
    if (checkWeChatAnswer(answer) != WeChatAnswer::Usable) {
        qCInfo(lcWallet) << "WeChat pay request not sent: the order answer has no usable prepay id or nonce";
        return;
    }
    if (setting("wechat/api_key").isEmpty()) {
        qCWarning(lcWallet) << "WeChat pay request not sent: no merchant API key is configured";
        return;
    }
    const auto link = Environment::current().weChat;
    if (!link)
        return;

    // The clock's seconds are rounded down to whole seconds: 12.7 becomes 12.
    const auto now = static_cast<qint64>(std::floor(env::clock().now()));
    PayRequest request = makePayRequest(answer.value(QStringLiteral("prepay_id")).toString(),
                                        answer.value(QStringLiteral("nonce_str")).toString(), now);
    // The sign is computed before it is inserted, and signString would skip a "sign" key anyway.
    request.insert(QStringLiteral("sign"), createMd5Sign(request));

    PayReq pay;
    pay.openID = request.value(QStringLiteral("appid"));
    pay.partnerId = request.value(QStringLiteral("partnerid"));
    pay.prepayId = request.value(QStringLiteral("prepayid"));
    pay.nonceStr = request.value(QStringLiteral("noncestr"));
    pay.timeStamp = request.value(QStringLiteral("timestamp")).toUInt();
    pay.package = request.value(QStringLiteral("package"));
    pay.sign = request.value(QStringLiteral("sign"));
    // The sent callback runs only when the link accepts the request.
    if (!link->sendPayRequest(pay))
        return;
    // Copied first, so the callback may replace or clear m_payRequestSent while it runs.
    if (const Callback sent = m_payRequestSent)
        sent();
}

// ---- Alipay

Order ZFViewController::makeOrder(const QString& tradeNO, const QString& amount)
{
    Order order;
    order.partner = setting("alipay/partner");
    order.seller = setting("alipay/seller");
    order.tradeNO = tradeNO;
    order.productName = QString::fromUtf8(kProductName);
    order.productDescription = QString::fromUtf8(kProductDescription);
    order.amount = amount;
    // The notify address is the default base URL followed by kNotifyPath, fixed when the order is
    // built.
    order.notifyURL = ApiRequest::defaultBaseUrl() + QLatin1String(kNotifyPath);
    order.service = QStringLiteral("mobile.securitypay.pay");
    order.paymentType = QStringLiteral("1");
    order.inputCharset = QStringLiteral("utf-8");
    order.itBPay = QStringLiteral("30m");
    order.showUrl = setting("alipay/show_url");
    return order;
}

void ZFViewController::zhifubao(const QString& tradeNO, const QString& money)
{
    if (!PaymentChecks::isSafeOrderValue(tradeNO) || !PaymentChecks::isPlainAmount(money)) {
        qCInfo(lcWallet) << "Alipay payment not started: unusable trade number or amount";
        showToast(QString::fromUtf8(kLoadFailedText));
        return;
    }
    // The signature covers exactly this description text, and signedOrderString combines that same
    // text with it.
    const QString orderString = makeOrder(tradeNO, money).description();
    const auto signature = AlipaySignature::sign(orderString, setting("alipay/private_key"));
    // A failed signature is only logged; unlike the checks above, it shows no toast.
    if (!signature) {
        qCWarning(lcWallet) << "Alipay payment not started: the order could not be signed with the configured key";
        return;
    }
    const auto link = Environment::current().alipay;
    if (!link)
        return;
    // The link's callback holds the worker until Alipay's result arrives.
    link->payOrder(AlipaySignature::signedOrderString(orderString, *signature), link->scheme(),
                   [worker = self()](const QVariantMap& result) { worker->alipayResult(result); });
}

bool ZFViewController::isPaid(const QVariantMap& result)
{
    const QVariant status = result.value(QStringLiteral("resultStatus"));
    // The status must be the text "9000"; a number 9000 or any other text counts as not paid.
    return status.typeId() == QMetaType::QString && status.toString() == QLatin1String("9000");
}

void ZFViewController::alipayResult(const QVariantMap& result)
{
    if (!isPaid(result)) {
        showFailureAlert();
        return;
    }
    // Copied before the call, so m_SBack may be replaced or cleared from inside the callback.
    if (const Callback back = m_SBack)
        back();
}

// ---- Over the starting screen

void ZFViewController::showToast(const QString& text)
{
    // Once the host screen is gone, the toast is dropped without notice.
    if (const auto host = m_host.lock())
        Toast::showText(host->view(), text, kToastSeconds);
}

void ZFViewController::showFailureAlert()
{
    const auto host = m_host.lock();
    if (!host)
        return;
    auto alert = AlertController::create(QString::fromUtf8(kResultTitle), QString::fromUtf8(kFailedText));
    alert->addAction(QString::fromUtf8(kResultButton), AlertAction::Style::Default);
    // The alert has a single button and is presented, animated, over the host screen.
    host->presentViewController(alert, true);
}
