#pragma once

#include "platform/links/WeChatLinkDelegate.h"
#include "platform/links/WeChatMessages.h"

#include <QString>

class QUrl;

// The link to the WeChat application: requests go out to it, and its answers come back as URLs
// opening this application, "<app id>://pay/?ret=0" or "<app id>://share/?ret=-2" (the
// application id, "wx" and 16 hexadecimal digits, is the scheme).
// Used on the main thread only. The application id is a secret and is never logged.
class WeChatLink {
public:
    virtual ~WeChatLink() = default;

    // Remembers the application id; false when it is empty.
    bool registerApp(const QString& appId);
    bool isRegistered() const { return !m_appId.isEmpty(); }

    // Takes WeChat's answer: when `url` is one (scheme the application id, host "pay" or "share",
    // an integer "ret"), tells the delegate and returns true; any other URL is left alone.
    bool handleOpenURL(const QUrl& url, WeChatLinkDelegate* delegate) const;

    // Hand a request to WeChat; false when it could not be handed over. The answer, if any,
    // comes back later through handleOpenURL.
    virtual bool sendPayRequest(const PayReq& request) = 0;
    virtual bool sendShare(const WebpageShare& share) = 0;

protected:
    const QString& appId() const { return m_appId; }

private:
    QString m_appId;
};
