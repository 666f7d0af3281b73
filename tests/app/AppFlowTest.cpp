/*
 * Builds the whole-client fixture: after the base set-up and screen registration, it creates fresh
 * fakes for the payment, location and geocoding links and a crash reporter and analytics, then
 * installs each in the environment. initialSettings adds the ids and scheme these links read.
 */
#include "AppFlowTest.h"

#include "app/ScreenCatalog.h"

void AppFlowTest::SetUp()
{
    ApiUiTest::SetUp();
    ScreenCatalog::registerAll();
    weChat = std::make_shared<FakeWeChatLink>();
    // The scheme given to the fake matches the alipay/scheme setting added in initialSettings.
    alipay = std::make_shared<FakeAlipayLink>("QLLRVKT");
    location = std::make_shared<FakeLocationManager>();
    geocoder = std::make_shared<FakeGeocoder>();
    crash = std::make_shared<CrashReporter>();
    analytics = std::make_shared<Analytics>();
    environment().weChat = weChat;
    environment().alipay = alipay;
    environment().location = location;
    environment().geocoder = geocoder;
    environment().crashReporter = crash;
    environment().analytics = analytics;
    // Requests made before the server learns where the client signs from are still checked.
    server().setUnsigned(path("v3/vkt/index/get_timestamp"));
    server().answerJson(path("v3/vkt/index/get_timestamp"), {{"status", "true"}, {"timestamp", 1700000012}});
}


QList<QPair<QString, QString>> AppFlowTest::initialSettings() const
{
    // Appends to the base settings instead of replacing them, so the base keys stay.
    auto values = ApiUiTest::initialSettings();
    values.append(QPair<QString, QString>("wechat/app_id", "wxd930ea5d5a258f4f"));
    values.append(QPair<QString, QString>("services/crash_id", "900012345a"));
    values.append(QPair<QString, QString>("services/analytics_key", "5f3c1a2b-0000-4000-8000-123456789abc"));
    values.append(QPair<QString, QString>("alipay/scheme", "QLLRVKT"));
    return values;
}
