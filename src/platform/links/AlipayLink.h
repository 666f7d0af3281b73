#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QUrl;

// The link to the Alipay application. A payment goes out with payOrder; Alipay's answer comes
// back as a URL opening this application, "<scheme>://safepay/?<JSON, percent-encoded>", which
// the application's URL entry hands to processOrderWithPaymentResult. Used on the main thread.
// The order string is signed and is never logged.
class AlipayLink {
public:
    // Alipay's answer: "resultStatus" ("9000" paid, "6001" cancelled...), "memo", "result".
    using Callback = std::function<void(const QVariantMap& result)>;

    // This application's URL scheme, unless the settings name another ([alipay] scheme).
    static constexpr const char* kDefaultScheme = "QLLRVKT";

    // `scheme`: this application's URL scheme, the only one whose answers are taken.
    explicit AlipayLink(const QString& scheme);
    virtual ~AlipayLink() = default;

    QString scheme() const { return m_scheme; }

    // Starts a payment; `callback` waits for its answer. A new payment replaces a waiting one.
    // `fromScheme` is the scheme Alipay returns to.
    virtual void payOrder(const QString& orderString, const QString& fromScheme, Callback callback);

    // Takes Alipay's answer: hands the result to the waiting payment (once) or, when none waits,
    // to `fallback`, and returns true. A URL that is not a well-formed answer is refused.
    bool processOrderWithPaymentResult(const QUrl& url, const Callback& fallback);

    bool hasPendingPayment() const { return static_cast<bool>(m_pending); }

private:
    QString m_scheme;
    Callback m_pending;
};
