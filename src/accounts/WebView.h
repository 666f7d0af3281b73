#pragma once

#include "platform/ui/WebPageView.h"
#include "shell/BaseviewController.h"

#include <QPointer>

// The user agreement page ("用户协议"): the server's page, nothing of the screen's own.
class WebView : public BaseviewController {
public:
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

    WebPageView* webView() const { return m_webView; }

protected:
    void viewDidLoad() override;

private:
    QString m_url;
    QPointer<WebPageView> m_webView;
};
