/*
 * Applies the session rules by replacing the key window's root. A sign-in answer is written to the
 * defaults and leads to a new tab bar; expiry and sign-out lead to a fresh sign-in stack made
 * through the screen registry. Without a key window, setRoot does nothing, but the stored fields
 * and token change all the same.
 */
#include "shell/Session.h"

#include "platform/core/Environment.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ApiResponse.h"
#include "shell/MainViewController.h"
#include "shell/ScreenRegistry.h"

#include <QJsonValue>

namespace Session {

namespace {

void setRoot(std::shared_ptr<ViewController> root)
{
    if (Window* window = Window::keyWindow())
        window->setRootViewController(std::move(root));
}

}  // namespace

void signInCompletion(const QJsonObject& answer)
{
    UserDefaults& defaults = env::defaults();
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    const std::pair<const char*, QJsonValue> fields[] = {
        {"KTOKEN", answer.value(QLatin1String("token"))},
        {"nickname", data.value(QLatin1String("nickname"))},
        {"username", data.value(QLatin1String("username"))},
        {"user_id", data.value(QLatin1String("id"))},
        {"school_id", data.value(QLatin1String("school_id"))},
        {"home_address", data.value(QLatin1String("home_address"))},
    };
    // In this order, each as the answer gives it. A field missing or null in the answer leaves
    // its key absent: nothing of an earlier account (or an earlier token) stays behind.
    for (const auto& [key, value] : fields) {
        if (value.isUndefined() || value.isNull())
            defaults.remove(QString::fromLatin1(key));
        else
            defaults.set(QString::fromLatin1(key), value.toVariant());
    }
    // The token is read back from the defaults after the loop, so the scrubber learns the value
    // just stored.
    LogScrubber::addSecret(defaults.string(QStringLiteral("KTOKEN")));
    showTabBar();
}

void showTabBar()
{
    auto main = std::make_shared<MainViewController>();
    main->createViewControllers(MainViewController::loadConfigFile());
    setRoot(main);
}

void showSignInStack()
{
    setRoot(std::make_shared<NavigationController>(ScreenRegistry::create(QString::fromLatin1(kSignInScreen))));
}

void sessionExpiryReaction()
{
    showSignInStack();
}

bool reactToExpiry(const QJsonObject& answer)
{
    // Any other answer leaves the screens as they are, and the caller learns this from the false
    // result.
    if (!ApiResponse::sessionExpired(answer))
        return false;
    sessionExpiryReaction();
    return true;
}

void enterSignedOutState()
{
    // The token is set to the empty text rather than removed, unlike a sign-in answer that lacks a
    // token.
    env::defaults().set(QStringLiteral("KTOKEN"), QString());
    showSignInStack();
}

}  // namespace Session
