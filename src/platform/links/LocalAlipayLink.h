#pragma once

#include "platform/links/AlipayLink.h"

class Settings;

// The Alipay of this machine: a payment is answered a moment later by reopening the
// application with Alipay's answer URL through the application's URL entry. The answer's
// resultStatus is "9000" (paid) unless set otherwise.
// Reads [alipay] scheme, this application's URL scheme.
class LocalAlipayLink final : public AlipayLink {
public:
    using OpenUrl = std::function<void(const QString& url)>;

    explicit LocalAlipayLink(const Settings& settings);

    // The application's URL entry, where Alipay's answers arrive.
    void setOpenUrl(OpenUrl openUrl) { m_openUrl = std::move(openUrl); }
    void setResultStatus(const QString& status) { m_resultStatus = status; }
    QString resultStatus() const { return m_resultStatus; }

    void payOrder(const QString& orderString, const QString& fromScheme, Callback callback) override;

private:
    OpenUrl m_openUrl;
    QString m_resultStatus = QStringLiteral("9000");
};
