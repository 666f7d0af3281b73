#include "app/ScreenCatalog.h"

#include "accounts/BusinessCenterViewController.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/LoginViewController.h"
#include "accounts/RegisterViewController.h"
#include "messages/NewsViewController.h"
#include "missions/HomePageViewController.h"
#include "missions/TaskManageViewController.h"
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
    ScreenRegistry::registerClass<RegisterViewController>(QStringLiteral("RegisterViewController"));
    ScreenRegistry::registerClass<ForgetPasswordViewController>(QStringLiteral("ForgetPasswordViewController"));
    ScreenRegistry::registerClass(QStringLiteral("MoneyViewController"), [](const QVariantMap& properties) {
        auto wallet = std::make_shared<MoneyViewController>();
        wallet->setTitle(properties.value(QStringLiteral("title")).toString());
        wallet->setMo(properties.value(QStringLiteral("mo")).toString());
        wallet->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ViewController>(wallet);
    });
}

}  // namespace ScreenCatalog
