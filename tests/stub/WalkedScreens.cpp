/*
 * Builds the catalogue of screens the walk visits, each entry pairing a class name with how a
 * person reaches it, an optional factory and a type test. makeAll() assembles the list, all()
 * keeps it in a function-local static built on the first call, and find() looks entries up by name
 * and hands out pointers into that static list. Factories come in two kinds: registered() asks
 * ScreenRegistry::create for the screen by name with a property map, while made<T>() constructs T
 * directly and applies setters. walkedElsewhere() is a separate list of classes that have no entry
 * in the catalogue.
 */
#include "WalkedScreens.h"

#include "accounts/BusinessCenterViewController.h"
#include "accounts/ChangeName.h"
#include "accounts/ChangePwdViewController.h"
#include "accounts/ForgetPasswordChangeViewController.h"
#include "accounts/ForgetPasswordSet.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/GYWMViewController.h"
#include "accounts/LoginViewController.h"
#include "accounts/MYViewController.h"
#include "accounts/RegisterFinishVierController.h"
#include "accounts/RegisterViewController.h"
#include "accounts/WebView.h"
#include "accounts/YJFKViewController.h"
#include "messages/NewsViewController.h"
#include "messages/SendPrivateMessagesViewController.h"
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
#include "shell/AdvertisementViewController.h"
#include "shell/MainViewController.h"
#include "shell/ScreenRegistry.h"
#include "shell/widgets/HLScrollViewPhoto.h"
#include "wallet/MoneySZViewController.h"
#include "wallet/MoneyViewController.h"
#include "wallet/PayViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/changePassDetial.h"
#include "wallet/forgetPassword.h"
#include "wallet/forgetPasswordNext.h"
#include "wallet/getMoney.h"
#include "wallet/sureChangePassword.h"

namespace WalkedScreens {

namespace {

using Opening = WalkedScreen::Opening;
using Make = std::function<std::shared_ptr<ViewController>()>;

// Builds one entry. The name string and T are separate arguments, so the name find() matches and
// the class `is` tests agree only if they are written alike. `make` defaults to empty, and the
// Launch, Tab and SignIn entries leave it that way.
template <typename T>
WalkedScreen screen(const char* className, Opening opening, Make make = {})
{
    // fromLatin1 suits the ASCII class names. The type test is a dynamic_cast through a pointer,
    // so a mismatch gives false instead of throwing, and subclasses of T pass as well as T itself.
    return {QString::fromLatin1(className), opening, std::move(make),
            [](const ViewController& controller) { return dynamic_cast<const T*>(&controller) != nullptr; }};
}

// A screen of the catalogue, made as its opener makes it (the sample data's ids).
Make registered(const char* className, QVariantMap properties = {})
{
    // The name and properties are copied into the closure, so each call of the factory calls
    // ScreenRegistry::create afresh with the same values. Keys and value types are passed exactly
    // as written; for instance, a mission id is the number 5031 in one entry and the string "5031"
    // in another.
    return [name = QString::fromLatin1(className), properties] { return ScreenRegistry::create(name, properties); };
}

// T must be named explicitly at each call, because a lambda, generic or not, cannot be used to
// deduce it; the lambda is then converted to std::function<void(T&)>. Omitting the setter leaves
// an empty function.
template <typename T>
Make made(std::function<void(T&)> set = {})
{
    // `set` is captured by value, so the factory outlives this call and can be called any number
    // of times.
    return [set] {
        // T needs a default constructor, and each call gives a fresh, separately owned screen.
        auto screen = std::make_shared<T>();
        // The setters run before the screen is returned, so no caller ever receives it without
        // them.
        if (set)
            set(*screen);
        // Upcast to the base pointer; the shared ownership is unchanged.
        return std::shared_ptr<ViewController>(screen);
    };
}

// Entries are grouped by area. find() returns the first match, so a repeated class name would hide
// the later entry.
QList<WalkedScreen> makeAll()
{
    return {
        // Start-up, the tab bar and the sign-in stack.
        screen<AdvertisementViewController>("AdvertisementViewController", Opening::Launch),
        screen<HomePageViewController>("HomePageViewController", Opening::Tab),
        screen<TaskManageViewController>("TaskManageViewController", Opening::Tab),
        screen<NewsViewController>("NewsViewController", Opening::Tab),
        screen<BusinessCenterViewController>("BusinessCenterViewController", Opening::Tab),
        screen<LoginViewController>("LoginViewController", Opening::SignIn),

        // Signing up and resetting the password, signed out.
        screen<RegisterViewController>("RegisterViewController", Opening::PushedSignedOut,
                                       registered("RegisterViewController")),
        screen<WebView>("WebView", Opening::PushedSignedOut,
                        made<WebView>([](WebView& page) { page.setUrl(RegisterViewController::agreementUrl()); })),
        screen<RegisterFinishVierController>("RegisterFinishVierController", Opening::PushedSignedOut,
                                             made<RegisterFinishVierController>([](RegisterFinishVierController& s) {
                                                 // The registration finish screen gets its phone and
                                                 // password through setters rather than through the
                                                 // registry.
                                                 s.setPhone("13900000099");
                                                 s.setPassword("123456");
                                             })),
        screen<ForgetPasswordViewController>("ForgetPasswordViewController", Opening::PushedSignedOut,
                                             registered("ForgetPasswordViewController")),
        screen<ForgetPasswordChangeViewController>(
            "ForgetPasswordChangeViewController", Opening::PushedSignedOut,
            made<ForgetPasswordChangeViewController>([](auto& s) { s.setPhoneNumber("13800000000"); })),
        screen<ForgetPasswordSet>("ForgetPasswordSet", Opening::PushedSignedOut, made<ForgetPasswordSet>([](auto& s) {
                                      // This is the same phone number given to the change step
                                      // above, so both reset steps carry matching values.
                                      s.setPhoneNumber("13800000000");
                                      s.setCode("1234");
                                  })),

        // Publishing.
        screen<ChooseMissonTypeViewController>("ChooseMissonTypeViewController", Opening::Pushed,
                                               registered("ChooseMissonTypeViewController", {{"missionTpye", 1}})),
        screen<SendMissionViewController>("SendMissionViewController", Opening::Pushed,
                                          registered("SendMissionViewController", {{"missionTypeID", "1"},
                                                                                   {"missionTypeText", "跑腿代购"},
                                                                                   {"missionType", 1}})),
        screen<ChooseSchoolViewChotroller>("ChooseSchoolViewChotroller", Opening::Pushed,
                                           registered("ChooseSchoolViewChotroller")),

        // A mission, its takers, its payment.
        screen<Task_DetailsViewController>("Task_DetailsViewController", Opening::Pushed,
                                           registered("Task_DetailsViewController", {{"mission_id", "5031"}})),
        screen<HLScrollViewPhoto>("HLScrollViewPhoto", Opening::Presented, made<HLScrollViewPhoto>([](auto& viewer) {
                                      // Three picture names with index 1, which lies inside the
                                      // list whether the viewer counts from 0 or from 1.
                                      viewer.setArray({"sample_photo_1.png", "sample_photo_2.png", "sample_photo_3.png"});
                                      viewer.setIndex(1);
                                  })),
        screen<ReportViewController>("ReportViewController", Opening::Pushed,
                                     registered("ReportViewController", {{"title", "举报"}, {"mission_id", 5031}})),
        screen<SUREViewController>("SUREViewController", Opening::Pushed,
                                   registered("SUREViewController", {{"title", "确认完成"}, {"mission_id", "5125"}})),
        screen<DelectViewController>("DelectViewController", Opening::Pushed,
                                     registered("DelectViewController", {{"title", "删除"}, {"mission_id", "5125"}})),
        screen<MakeSureViewController>("MakeSureViewController", Opening::Pushed,
                                       registered("MakeSureViewController", {{"title", "确认完成"}, {"user_id", "3001"}})),
        screen<PayViewController>("PayViewController", Opening::Pushed,
                                  registered("PayViewController", {{"title", "支付"},
                                                                   {"mission_id", "5002"},
                                                                   {"money", "2.37"},
                                                                   {"batch_id", "5002"}})),

        // Messages.
        screen<SendPrivateMessagesViewController>(
            "SendPrivateMessagesViewController", Opening::Pushed,
            registered("SendPrivateMessagesViewController", {{"user_id", "3001"}, {"title", "林小雨"}})),
        screen<UserMsgController>("UserMsgController", Opening::Pushed,
                                  registered("UserMsgController", {{"title", "用户信息"},
                                                                   {"headPic", "sample_avatar_0.png"},
                                                                   {"userName", "林小雨"},
                                                                   {"user_ID", "3001"}})),

        // The centre.
        screen<MYViewController>("MYViewController", Opening::Pushed, made<MYViewController>([](auto& profile) {
                                     // The same name is set on ChangeName below, so the profile
                                     // and the rename screen show one value.
                                     profile.setTitle("编辑资料");
                                     profile.setName("青木文化传媒");
                                     profile.setUrl("sample_avatar_1.png");
                                 })),
        screen<ChangeName>("ChangeName", Opening::Pushed, made<ChangeName>([](auto& s) { s.setName("青木文化传媒"); })),
        screen<ChangePwdViewController>("ChangePwdViewController", Opening::Pushed, made<ChangePwdViewController>()),
        screen<YJFKViewController>("YJFKViewController", Opening::Pushed, made<YJFKViewController>()),
        screen<GYWMViewController>("GYWMViewController", Opening::Pushed, made<GYWMViewController>()),

        // The wallet.
        screen<MoneyViewController>("MoneyViewController", Opening::Pushed,
                                    registered("MoneyViewController", {{"title", "我的钱包"}, {"mo", "余额: ¥235.50"}})),
        screen<getMoney>("getMoney", Opening::Pushed, made<getMoney>([](auto& s) { s.setMoney("235.50"); })),
        screen<RechargeViewController>("RechargeViewController", Opening::Pushed, made<RechargeViewController>()),
        screen<MoneySZViewController>("MoneySZViewController", Opening::Pushed, made<MoneySZViewController>()),
        screen<changePassDetial>("changePassDetial", Opening::Pushed, made<changePassDetial>()),
        screen<sureChangePassword>("sureChangePassword", Opening::Pushed,
                                   made<sureChangePassword>([](auto& s) { s.setOld_pay_password("123456"); })),
        screen<forgetPassword>("forgetPassword", Opening::Pushed, made<forgetPassword>()),
        screen<forgetPasswordNext>("forgetPasswordNext", Opening::Pushed, made<forgetPasswordNext>([](auto& s) {
                                       // The phone and code match those given to
                                       // ForgetPasswordSet.
                                       s.setPhone("13800000000");
                                       s.setCode("1234");
                                   })),
    };
}

}  // namespace

const QList<WalkedScreen>& all()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe. The list then lives to the end of the program, which keeps
    // references and pointers into it valid.
    static const QList<WalkedScreen> list = makeAll();
    return list;
}

// Linear search with an exact, case-sensitive QString comparison. A name absent from the
// catalogue, such as MainViewController, gives nullptr.
const WalkedScreen* find(const QString& className)
{
    // The loop variable is a reference into the static list, so the returned address stays valid
    // after the call.
    for (const WalkedScreen& screen : all())
        if (screen.className == className)
            return &screen;
    return nullptr;
}

// Each pair is a class name and a free-text note on where that class is covered. find() does not
// consult this list, so these names still give nullptr there. The list is built once, like all().
const QList<QPair<QString, QString>>& walkedElsewhere()
{
    static const QList<QPair<QString, QString>> list{
        {"MainViewController", "the tab bar that every tab root is walked in"},
        {"BaseviewController", "the base of almost every screen"},
        {"PinStepViewController", "the base of the payment password steps"},
        {"TaskBaseViewController", "the base of the wallet"},
        {"TakersViewController", "the base of the takers' screens (SUREViewController, DelectViewController)"},
        {"ZFViewController", "the payment worker, never shown: reached through the payment taps"},
    };
    return list;
}

}  // namespace WalkedScreens
