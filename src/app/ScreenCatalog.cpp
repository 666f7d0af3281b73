#include "app/ScreenCatalog.h"

#include "accounts/BusinessCenterViewController.h"
#include "accounts/LoginViewController.h"
#include "messages/NewsViewController.h"
#include "messages/SendPrivateMessagesViewController.h"
#include "missions/HomePageViewController.h"
#include "missions/TaskManageViewController.h"
#include "shell/ScreenRegistry.h"

namespace ScreenCatalog {

void registerAll()
{
    ScreenRegistry::registerClass<HomePageViewController>(QStringLiteral("HomePageViewController"));
    ScreenRegistry::registerClass<TaskManageViewController>(QStringLiteral("TaskManageViewController"));
    ScreenRegistry::registerClass<NewsViewController>(QStringLiteral("NewsViewController"));
    ScreenRegistry::registerClass<BusinessCenterViewController>(QStringLiteral("BusinessCenterViewController"));
    ScreenRegistry::registerClass<LoginViewController>(QStringLiteral("LoginViewController"));
    ScreenRegistry::registerClass(QStringLiteral("SendPrivateMessagesViewController"), [](const QVariantMap& properties) {
        auto chat = std::make_shared<SendPrivateMessagesViewController>();
        chat->setUser_id(properties.value(QStringLiteral("user_id")).toString());
        chat->setTitle(properties.value(QStringLiteral("title")).toString());
        return std::shared_ptr<ViewController>(chat);
    });
}

}  // namespace ScreenCatalog
