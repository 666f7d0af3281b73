#include "app/ScreenCatalog.h"

#include "accounts/BusinessCenterViewController.h"
#include "accounts/LoginViewController.h"
#include "messages/NewsViewController.h"
#include "missions/DelectViewController.h"
#include "missions/HomePageViewController.h"
#include "missions/SUREViewController.h"
#include "missions/TaskManageViewController.h"
#include "shell/ScreenRegistry.h"
#include "wallet/MoneyViewController.h"
#include "wallet/PayViewController.h"

namespace ScreenCatalog {

namespace {

QString property(const QVariantMap& properties, const char* key)
{
    return properties.value(QLatin1String(key)).toString();
}

// A screen that takes its title, when given, and the properties its setters read.
template <typename T>
void registerWith(const QString& className, std::function<void(T&, const QVariantMap&)> set)
{
    ScreenRegistry::registerClass(className, [set](const QVariantMap& properties) -> std::shared_ptr<ViewController> {
        auto screen = std::make_shared<T>();
        if (properties.contains(QStringLiteral("title")))
            screen->setTitle(property(properties, "title"));
        set(*screen, properties);
        return screen;
    });
}

}  // namespace

void registerAll()
{
    ScreenRegistry::registerClass<HomePageViewController>(QStringLiteral("HomePageViewController"));
    ScreenRegistry::registerClass<TaskManageViewController>(QStringLiteral("TaskManageViewController"));
    ScreenRegistry::registerClass<NewsViewController>(QStringLiteral("NewsViewController"));
    ScreenRegistry::registerClass<BusinessCenterViewController>(QStringLiteral("BusinessCenterViewController"));
    ScreenRegistry::registerClass<LoginViewController>(QStringLiteral("LoginViewController"));
    registerWith<SUREViewController>(QStringLiteral("SUREViewController"), [](SUREViewController& s, const QVariantMap& p) {
        s.setMission_id(property(p, "mission_id"));
    });
    registerWith<DelectViewController>(QStringLiteral("DelectViewController"),
                                       [](DelectViewController& s, const QVariantMap& p) {
                                           s.setMission_id(property(p, "mission_id"));
                                       });
    registerWith<PayViewController>(QStringLiteral("PayViewController"), [](PayViewController& s, const QVariantMap& p) {
        s.setMission_id(property(p, "mission_id"));
        s.setMoney(property(p, "money"));
        s.setBatch_id(property(p, "batch_id"));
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
