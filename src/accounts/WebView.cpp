/*
 * Lays out the agreement page as a white background and a web page view below the top 64 points,
 * loading the URL that setUrl stored beforehand, trimmed of surrounding whitespace.
 */
#include "accounts/WebView.h"

#include "platform/ui/Background.h"
#include "platform/ui/Window.h"

void WebView::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("用户协议"));
    setAutomaticallyAdjustsScrollViewInsets(false);
    QWidget* root = view();
    fillBackground(root, Qt::white);

    const QSize screen = Window::screenSize();
    m_webView = new WebPageView(root);
    m_webView->setGeometry(0, 64, screen.width(), screen.height() - 64);
    m_webView->loadRequest(m_url.trimmed());
}
