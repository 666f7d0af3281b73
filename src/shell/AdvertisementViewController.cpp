/*
 * Shows a full-screen launch picture and, once the view loads, signs in again with the stored
 * "KTOKEN". The answer picks the next screen: the tab bar on success, the sign-in stack on a
 * failed answer or a transport error.
 */
#include "shell/AdvertisementViewController.h"

#include "platform/core/Environment.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Background.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/Session.h"

void AdvertisementViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    fillBackground(root, Qt::white);

    const QSize screen = Window::screenSize();
    auto* picture = new ImageView(root);
    picture->setObjectName(QStringLiteral("launchPicture"));
    // Sized from Window::screenSize, so it fills the key window, or the configured size when none
    // exists.
    picture->setGeometry(0, 0, screen.width(), screen.height());
    picture->setContentMode(ImageView::ContentMode::AspectFill);
    picture->setImageNamed(QStringLiteral("ffffffffffff"));
    load();
}

void AdvertisementViewController::load()
{
    QVariantMap params;
    params.insert(QStringLiteral("token"), env::defaults().string(QStringLiteral("KTOKEN")));
    // Both callbacks hold the controller, keeping it alive until the request ends.
    auto self = shared_from_this();
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/login"), params,
        [self](const QJsonObject& answer) {
            if (!ApiResponse::isSuccess(answer)) {
                Session::showSignInStack();
                return;
            }
            // Nothing of the answer is stored: the last sign-in's values stay.
            Session::showTabBar();
        },
        [self](const HttpError&) { Session::showSignInStack(); });
}
