/*
 * Registers with ScreenRegistry a factory for each screen that is created by class name, which
 * builds the screen and hands it the values its opener put in a QVariantMap. Screens that need
 * nothing use the template form of registerClass; the others use a lambda that reads each property
 * it needs. In those lambdas, text() turns a missing key into empty text, and setTitle() keeps the
 * screen's own title unless "title" is given. registerAll() registers the tab roots, the sign-in
 * screens, the task detail and the wallet directly, then calls the three grouped helpers; main
 * calls it once, before any window exists.
 */
#include "app/ScreenCatalog.h"

#include "accounts/BusinessCenterViewController.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/LoginViewController.h"
#include "accounts/RegisterViewController.h"
#include "messages/NewsViewController.h"
#include "messages/UserMsgController.h"
#include "missions/ChooseMissonTypeViewController.h"
#include "missions/ChooseSchoolViewChotroller.h"
#include "missions/DelectViewController.h"
#include "missions/HomePageViewController.h"
#include "missions/MakeSureViewController.h"
#include "missions/ReportViewController.h"
#include "missions/SUREViewController.h"
#include "missions/SendMissionViewController.h"
#include "missions/TaskManageViewController.h"
#include "missions/Task_DetailsViewController.h"
#include "shell/ScreenRegistry.h"
#include "wallet/MoneyViewController.h"
#include "wallet/PayViewController.h"

namespace ScreenCatalog {

namespace {

// An absent key gives an invalid QVariant, which reads as empty text; a number stored in the map
// converts to its decimal digits.
QString text(const QVariantMap& properties, const char* key)
{
    return properties.value(QLatin1String(key)).toString();
}

void setTitle(ViewController& screen, const QVariantMap& properties)
{
    // Only a present key changes the title, so a screen keeps what its constructor set when the
    // opener gives none; an explicit empty "title" does clear it.
    if (properties.contains(QStringLiteral("title")))
        screen.setTitle(text(properties, "title"));
}

// The screens that the chat and the mission detail open.
void registerChatAndDetailScreens()
{
    ScreenRegistry::registerClass(QStringLiteral("ReportViewController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<ReportViewController>();
        setTitle(*screen, properties);
        // A mission id the opener does not set, or that is no whole number, is 0.
        screen->setMission_id(properties.value(QStringLiteral("mission_id")).toLongLong());
        // The base-class pointer shares ownership with `screen`, so the values set above stay on
        // the one object the registry hands out.
        return std::shared_ptr<ViewController>(screen);
    });
    ScreenRegistry::registerClass(QStringLiteral("MakeSureViewController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<MakeSureViewController>();
        setTitle(*screen, properties);
        // user_id is read as text, unlike ReportViewController's numeric mission_id.
        screen->setUser_id(text(properties, "user_id"));
        return std::shared_ptr<ViewController>(screen);
    });
    ScreenRegistry::registerClass(QStringLiteral("UserMsgController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<UserMsgController>();
        setTitle(*screen, properties);
        screen->setHeadPic(text(properties, "headPic"));
        screen->setUserName(text(properties, "userName"));
        // The key is "user_ID" with a capital ID, not the "user_id" of MakeSureViewController;
        // QVariantMap keys are case-sensitive, so openers must use this exact spelling.
        screen->setUser_ID(text(properties, "user_ID"));
        return std::shared_ptr<ViewController>(screen);
    });
}

// The screens that the mission management list opens.
void registerManagementScreens()
{
    ScreenRegistry::registerClass(QStringLiteral("SUREViewController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<SUREViewController>();
        setTitle(*screen, properties);
        // mission_id is text here but a number for ReportViewController; an opener that stores an
        // integer still works for both, since toString() gives its digits and a numeric string
        // converts back with toLongLong().
        screen->setMission_id(text(properties, "mission_id"));
        return std::shared_ptr<ViewController>(screen);
    });
    ScreenRegistry::registerClass(QStringLiteral("DelectViewController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<DelectViewController>();
        setTitle(*screen, properties);
        screen->setMission_id(text(properties, "mission_id"));
        return std::shared_ptr<ViewController>(screen);
    });
    ScreenRegistry::registerClass(QStringLiteral("PayViewController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<PayViewController>();
        setTitle(*screen, properties);
        screen->setMission_id(text(properties, "mission_id"));
        // money and batch_id are passed on unparsed; an absent one reaches the screen as empty
        // text.
        screen->setMoney(text(properties, "money"));
        screen->setBatch_id(text(properties, "batch_id"));
        return std::shared_ptr<ViewController>(screen);
    });
}

// The screens of publishing a mission (the home tab opens the first and the others follow).
void registerPublishingScreens()
{
    ScreenRegistry::registerClass(QStringLiteral("ChooseMissonTypeViewController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<ChooseMissonTypeViewController>();
        // The second argument of value() is the default, so an opener that omits "missionTpye"
        // gets type 1; a value present but not numeric converts to 0 instead.
        screen->setMissionTpye(properties.value(QStringLiteral("missionTpye"), 1).toInt());
        setTitle(*screen, properties);
        return std::shared_ptr<ViewController>(screen);
    });
    ScreenRegistry::registerClass(QStringLiteral("SendMissionViewController"), [](const QVariantMap& properties) {
        auto screen = std::make_shared<SendMissionViewController>();
        screen->setMissionTypeID(text(properties, "missionTypeID"));
        screen->setMissionTypeText(text(properties, "missionTypeText"));
        // Same default of 1, under the key "missionType", spelled differently from the previous
        // screen's "missionTpye".
        screen->setMissionType(properties.value(QStringLiteral("missionType"), 1).toInt());
        setTitle(*screen, properties);
        return std::shared_ptr<ViewController>(screen);
    });
    // Template form: this screen takes no properties from its opener, not even a title.
    ScreenRegistry::registerClass<ChooseSchoolViewChotroller>(QStringLiteral("ChooseSchoolViewChotroller"));
}

}  // namespace

void registerAll()
{
    ScreenRegistry::registerClass<HomePageViewController>(QStringLiteral("HomePageViewController"));
    ScreenRegistry::registerClass<TaskManageViewController>(QStringLiteral("TaskManageViewController"));
    ScreenRegistry::registerClass<NewsViewController>(QStringLiteral("NewsViewController"));
    ScreenRegistry::registerClass<BusinessCenterViewController>(QStringLiteral("BusinessCenterViewController"));
    ScreenRegistry::registerClass<LoginViewController>(QStringLiteral("LoginViewController"));
    ScreenRegistry::registerClass<RegisterViewController>(QStringLiteral("RegisterViewController"));
    ScreenRegistry::registerClass<ForgetPasswordViewController>(QStringLiteral("ForgetPasswordViewController"));
    // Registered under the class's own kClassName constant; it reads only mission_id as text and
    // takes no title.
    ScreenRegistry::registerClass(Task_DetailsViewController::kClassName, [](const QVariantMap& properties) {
        auto screen = std::make_shared<Task_DetailsViewController>();
        screen->setMission_id(text(properties, "mission_id"));
        return std::shared_ptr<ViewController>(screen);
    });
    ScreenRegistry::registerClass(QStringLiteral("MoneyViewController"), [](const QVariantMap& properties) {
        auto wallet = std::make_shared<MoneyViewController>();
        // Unlike setTitle() above, this always sets the title, so an opener without "title" gives
        // the wallet an empty one; every wallet made here also hides the bottom bar when pushed.
        wallet->setTitle(properties.value(QStringLiteral("title")).toString());
        wallet->setMo(properties.value(QStringLiteral("mo")).toString());
        wallet->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ViewController>(wallet);
    });
    registerChatAndDetailScreens();
    registerManagementScreens();
    registerPublishingScreens();
}

}  // namespace ScreenCatalog
