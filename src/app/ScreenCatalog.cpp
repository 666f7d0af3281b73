#include "app/ScreenCatalog.h"

#include "accounts/BusinessCenterViewController.h"
#include "accounts/LoginViewController.h"
#include "messages/NewsViewController.h"
#include "missions/HomePageViewController.h"
#include "missions/TaskManageViewController.h"
#include "missions/Task_DetailsViewController.h"
#include "shell/ScreenRegistry.h"
#include "wallet/MoneyViewController.h"

namespace ScreenCatalog {

void registerAll()
{
    ScreenRegistry::registerClass<HomePageViewController>(QStringLiteral("HomePageViewController"));
    ScreenRegistry::registerClass<TaskManageViewController>(QStringLiteral("TaskManageViewController"));
    ScreenRegistry::registerClass<NewsViewController>(QStringLiteral("NewsViewController"));
    ScreenRegistry::registerClass<BusinessCenterViewController>(QStringLiteral("BusinessCenterViewController"));
    ScreenRegistry::registerClass<LoginViewController>(QStringLiteral("LoginViewController"));
    ScreenRegistry::registerClass(Task_DetailsViewController::kClassName, [](const QVariantMap& properties) {
        auto screen = std::make_shared<Task_DetailsViewController>();
        screen->setMission_id(properties.value(QStringLiteral("mission_id")).toString());
        return std::static_pointer_cast<ViewController>(screen);
    });
    ScreenRegistry::registerClass(QStringLiteral("MoneyViewController"), [](const QVariantMap& properties) {
        auto wallet = std::make_shared<MoneyViewController>();
        wallet->setTitle(properties.value(QStringLiteral("title")).toString());
        wallet->setMo(properties.value(QStringLiteral("mo")).toString());
        wallet->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ViewController>(wallet);
    });
}

}  // namespace ScreenCatalog
