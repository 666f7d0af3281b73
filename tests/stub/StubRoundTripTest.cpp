/*
 * Runs the client's own request, upload, image loading, DNS, payment and provider-notice code
 * against the running stub through the StubClientTest fixture. Most tests sign in with the sample
 * account and store the token under KTOKEN, then read the balance from "v3/vkt/api/user" before
 * and after a payment, withdrawal or notice. Asynchronous calls report through callbacks that set
 * local flags, and waitFor polls those flags up to its limit before the test goes on. Amounts are
 * compared as the stub's two-decimal strings, or as cents through StubMoney.
 */
#include "StubClientTest.h"
#include "StubMoney.h"

#include "platform/core/Environment.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/DnsResolver.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RemoteImageLoader.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/UploadImageTool.h"
#include "support/AppTest.h"
#include "support/TestCertificates.h"
#include "wallet/ProviderNotice.h"

#include <QImage>
#include <QJsonArray>
#include <QLabel>

// The local stub that scripts/run starts, driven by the client's own request, upload and
// image code: sign in with the sample account, upload a picture, fetch it back.
using StubRoundTripTest = StubClientTest;

TEST_F(StubRoundTripTest, SampleAccountSignsInAndAPictureComesBackThroughTheLoader)
{
    // A wrong password is refused before the right one signs in.
    EXPECT_FALSE(ApiResponse::isSuccess(signIn("13800000000", "wrong")));
    const QJsonObject answer = signIn("13800000000", "123456");
    ASSERT_TRUE(ApiResponse::isSuccess(answer));
    env::defaults().set("KTOKEN", answer.value("token").toString());

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor("#a16dda"));
    std::optional<QString> key;
    bool failed = false;
    // The error callback only sets a flag, so the wait below ends on failure too instead of
    // running to its limit.
    UploadImageTool::uploadImage(picture, {}, [&](const QString& k) { key = k; }, [&] { failed = true; });
    ASSERT_TRUE(waitFor([&] { return key.has_value() || failed; }, 10000));
    ASSERT_TRUE(key.has_value());

    RemoteImageLoader loader(RemoteImageLoader::Options{tempPath("cache")});
    QLabel view;
    QImage fetched;
    // The uploaded key is fetched back from the stub's picture store port; the size must equal the
    // uploaded 64 by 48.
    loader.load(&view, QString("http://localhost:%1/%2").arg(stub().storePort()).arg(*key),
                [&](const QImage& image) { fetched = image; });
    ASSERT_TRUE(waitFor([&] { return !fetched.isNull(); }, 10000));
    EXPECT_EQ(fetched.size(), picture.size());

    // Thumbnails as the screens ask for them: cropped to a size, or fitted to a height.
    const std::pair<QString, QSize> thumbnails[] = {
        {"?imageView2/1/w/20/h/20/interlace/1", QSize(20, 20)},
        {"?imageView2/2/h/24/interlace/1", QSize(32, 24)},
    };
    for (const auto& [query, size] : thumbnails) {
        QImage thumbnail;
        QLabel other;
        // A new label per thumbnail gives each load its own view.
        loader.load(&other, QString("http://localhost:%1/%2%3").arg(stub().storePort()).arg(*key, query),
                    [&](const QImage& image) { thumbnail = image; });
        ASSERT_TRUE(waitFor([&] { return !thumbnail.isNull(); }, 10000)) << query.toStdString();
        EXPECT_EQ(thumbnail.size(), size) << query.toStdString();
    }
}

TEST_F(StubRoundTripTest, AnExpiredOrForeignTokenIsAnExpiredSession)
{
    env::defaults().set("KTOKEN", "not-a-token");
    std::optional<QJsonObject> answer;
    ApiRequest::get(ApiRequest::baseUrl(), "v3/vkt/api/user", ApiRequest::sessionParams(),
                    [&](const QJsonObject& a) { answer = a; }, [&](const HttpError&) { answer = QJsonObject(); });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(ApiResponse::isSuccess(*answer));
    EXPECT_TRUE(ApiResponse::sessionExpired(*answer));
}

TEST_F(StubRoundTripTest, TheDnsStubAnswersTheApiHostForTheResolversFallback)
{
    DnsResolver resolver({QString("127.0.0.1:%1").arg(stub().dnsPort()), 2000, false});
    // Only the API host is answered, with the loopback address; another name under the same domain
    // gets nothing.
    EXPECT_EQ(resolver.resolveIPv4("api.quillora.test"), QStringList{"127.0.0.1"});
    EXPECT_TRUE(resolver.resolveIPv4("elsewhere.quillora.test").isEmpty());
}

TEST_F(StubRoundTripTest, ABalancePaymentPaysForAnUnpaidSampleMissionOnce)
{
    env::defaults().set("KTOKEN", signIn("13800000000", "123456").value("token").toString());
    // The test expects the sample account to start with 235.50.
    EXPECT_EQ(request("v3/vkt/api/user").value("data").toObject().value("balance").toString(), "235.50");

    // The second sample mission waits for a taker unpaid: 2.37 for one place at two schools.
    const QVariantMap payment{{"batch_id", "5002"}, {"mission_id", "5002"}, {"pay_password", "123456"}};
    // 2.37 at each of two schools makes 4.74, so the balance falls from 235.50 to 230.76.
    EXPECT_EQ(request("v3/vkt/api/balance_pay", payment).value("msg").toString(), "支付成功");
    EXPECT_EQ(request("v3/vkt/api/user").value("data").toObject().value("balance").toString(), "230.76");

    // Paying the same batch again is refused, and the balance stays at 230.76.
    const QJsonObject again = request("v3/vkt/api/balance_pay", payment);
    EXPECT_FALSE(ApiResponse::isSuccess(again));
    EXPECT_EQ(again.value("msg").toString(), "该任务已支付");
    EXPECT_EQ(request("v3/vkt/api/user").value("data").toObject().value("balance").toString(), "230.76");
}

TEST_F(StubRoundTripTest, TheWalletKeepsItsLedgerWithdrawalsAndPaymentPassword)
{
    env::defaults().set("KTOKEN", signIn("13800000000", "123456").value("token").toString());
    auto rows = [&](const QString& type, int page) {
        return request("v3/vkt/api/my_purse_in_and_out", {{"type", type}, {"page", QString::number(page)}})
            .value("data").toArray();
    };
    // The "in" ledger holds 32 rows at 10 per page: three full pages, 2 on page 3, none on page 4.
    EXPECT_EQ(rows("in", 0).size(), 10);
    EXPECT_EQ(rows("in", 3).size(), 2);
    EXPECT_TRUE(rows("in", 4).isEmpty());

    // Withdrawing 35.5 leaves 235.50 minus 35.50, which is 200.00, and the "out" ledger shows it
    // first, signed and with two decimals.
    const QJsonObject withdrawal = request("v3/vkt/api/balance_to_cash",
                                           {{"money", "35.5"}, {"phone", "13900000001"}, {"name", "张三"}, {"pay_password", "123456"}});
    EXPECT_TRUE(ApiResponse::isSuccess(withdrawal));
    EXPECT_EQ(request("v3/vkt/api/user").value("data").toObject().value("balance").toString(), "200.00");
    EXPECT_EQ(rows("out", 0).first().toObject().value("handle_money").toString(), "-35.50");

    // Change, then reset by the text-message code.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/my_purse/check_pay_password", {{"pay_password", "000000"}})));
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/my_purse/change_pay_password",
                                               {{"old_pay_password", "123456"}, {"new_pay_password", "654321"}})));
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/my_purse/check_pay_password", {{"pay_password", "654321"}})));
    // Resetting by code is refused until the code message has been sent, and then the same request
    // succeeds.
    EXPECT_FALSE(ApiResponse::isSuccess(
        request("v3/my_purse/forget_pay_password", {{"phone", "13800000000"}, {"code", "1234"}, {"pay_password", "111111"}})));
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/my_purse/send_forget_pay_password_msg", {{"phone", "13800000000"}})));
    EXPECT_TRUE(ApiResponse::isSuccess(
        request("v3/my_purse/forget_pay_password", {{"phone", "13800000000"}, {"code", "1234"}, {"pay_password", "111111"}})));
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/my_purse/check_pay_password", {{"pay_password", "111111"}})));
}

TEST_F(StubRoundTripTest, AProvidersNoticeSettlesItsOrderOnce)
{
    env::defaults().set("KTOKEN", signIn("13800000000", "123456").value("token").toString());
    auto balance = [&] { return request("v3/vkt/api/user").value("data").toObject().value("balance").toString(); };
    // An order carries the token in its fields as well as in the session.
    auto order = [&](const QString& api, const QString& money, const QString& batch) {
        return request(api, {{"token", env::defaults().string("KTOKEN")}, {"pay_money", money},
                             {"body", "alipay"}, {"batch_id", batch}});
    };
    // The notice goes out as the client sends it, and is answered without a session.
    auto notice = [&](const QString& tradeNo, const QString& totalFee) {
        bool delivered = false;
        // The notice reports delivery through the callback, so waiting on the flag is enough.
        ProviderNotice::send(tradeNo, totalFee, [&] { delivered = true; });
        EXPECT_TRUE(waitFor([&] { return delivered; }, 10000));
    };
    EXPECT_EQ(balance(), "235.50");

    // A recharge is credited when its provider says it was paid, once.
    const QString tradeNo = order("v3/vkt/alipay", "30.00", "charge").value("data").toObject().value("out_trade_id").toString();
    // Creating the order alone must not credit anything.
    ASSERT_FALSE(tradeNo.isEmpty());
    EXPECT_EQ(balance(), "235.50");
    const QString token = env::defaults().string("KTOKEN");
    // KTOKEN is removed while the notices go out so they are sent without a session, then restored
    // for the balance read.
    env::defaults().remove("KTOKEN");
    notice(tradeNo, "30.00");
    // A second notice for the same trade is sent on purpose: 235.50 plus 30.00 must give 265.50,
    // credited once.
    notice(tradeNo, "30.00");
    env::defaults().set("KTOKEN", token);
    EXPECT_EQ(balance(), "265.50");
    const QJsonObject top = request("v3/vkt/api/my_purse_in_and_out", {{"type", "in"}, {"page", "0"}})
                                .value("data").toArray().first().toObject();
    EXPECT_EQ(top.value("mission_describe").toString(), "账户充值");
    EXPECT_EQ(top.value("handle_money").toString(), "+30.00");

    // A mission paid through WeChat is paid; the balance stays.
    const QString prepayId = order("v3/vkt/wx_pay", "2.37", "5002").value("prepay_id").toString();
    ASSERT_FALSE(prepayId.isEmpty());
    // This notice carries no total fee; the mission is settled, and the balance stays at 265.50.
    notice(prepayId, QString());
    EXPECT_EQ(balance(), "265.50");
    const QJsonObject again = request("v3/vkt/api/balance_pay", {{"batch_id", "5002"}, {"mission_id", "5002"}, {"pay_password", "123456"}});
    EXPECT_EQ(again.value("msg").toString(), "该任务已支付");
}

TEST_F(StubRoundTripTest, AnAlipayNoticeForAnotherAmountThanTheOrdersLeavesTheMissionUnpaid)
{
    env::defaults().set("KTOKEN", signIn("13800000000", "123456").value("token").toString());
    const QString token = env::defaults().string("KTOKEN");
    // The second sample mission: 4.74 to pay, its amount on the list.
    const QString tradeNo = request("v3/vkt/alipay", {{"token", token}, {"pay_money", "4.74"}, {"body", "alipay"}, {"batch_id", "5002"}})
                                .value("data").toObject().value("out_trade_id").toString();
    ASSERT_FALSE(tradeNo.isEmpty());
    // The mission is looked for on the first page of unpaid single-taker missions only; "not
    // listed" stands out when it is missing.
    auto payStatus = [&] {
        for (const QJsonValue& row : request("v3/vkt/api/get_single_mission", {{"page", "0"}, {"status", "0"}}).value("data").toArray())
            if (row.toObject().value("id").toInteger() == 5002)
                return row.toObject().value("pay_status").toString();
        return QString("not listed");
    };
    ASSERT_EQ(payStatus(), "0");

    // Notices as Alipay's server would send them, without a session.
    for (const char* amount : {"", "2.37", "47.40", "4.7", "abc"}) {
        SCOPED_TRACE(amount);
        QVariantMap fields{{"out_trade_no", tradeNo}, {"trade_status", "TRADE_SUCCESS"}};
        // An empty amount leaves total_fee out of the fields altogether.
        if (*amount)
            fields.insert("total_fee", amount);
        const QJsonObject refused = request(ProviderNotice::kPath, fields, false);
        EXPECT_EQ(refused.value("status").toString(), "false");
        EXPECT_EQ(refused.value("msg").toString(), "订单金额不符");
    }
    EXPECT_EQ(payStatus(), "0") << "nothing was paid for the mission";

    // The order's own amount pays it, in any writing of it.
    bool delivered = false;
    // 4.740 equals 4.74 as an amount, so the notice is accepted even though the text differs from
    // the order's.
    ProviderNotice::send(tradeNo, "4.740", [&] { delivered = true; });
    ASSERT_TRUE(waitFor([&] { return delivered; }, 10000));
    EXPECT_EQ(payStatus(), "1");
}

TEST_F(StubRoundTripTest, AListedMissionsAmountIsWhatTheBalancePaymentTakes)
{
    env::defaults().set("KTOKEN", signIn("13800000000", "123456").value("token").toString());
    auto balanceCents = [&] {
        return StubMoney::cents(request("v3/vkt/api/user").value("data").toObject().value("balance").toString());
    };
    // Every published mission gets the same type and description; only school, money and places
    // vary by case.
    auto publish = [&](QVariantMap fields) {
        fields.insert({{"mission_type_id", "2"}, {"describe", "填写一份校园咖啡问卷"}});
        return request("v3/vkt/api/send_mission", fields).value("data").toVariant().toString();
    };
    struct Case {
        const char* name;
        QString missionId;
        bool multi;
        QString listed;
        QString commission;  // as the detail shows it
    };
    // In the first case 9.00 is three places at 3.00 for one school: listed 27.00 for three
    // schools, and 3.00 in the detail as one place's commission.
    const Case cases[] = {
        // Three places at 3.00 at each of three schools: "money" 9.00 for one school.
        {"multi-taker, three schools", publish({{"school_id", "101,102,103"}, {"money", "9.00"}, {"max_join_number", "3"}}),
         true, "27.00", "3.00"},
        {"single-taker, two schools", publish({{"school_id", "101,104"}, {"money", "2.50"}}), false, "5.00", "2.50"},
        {"sample, one place at two schools", "5002", false, "4.74", "2.37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.missionId.isEmpty());
        QJsonObject row;
        const QJsonArray rows = request(c.multi ? "v3/vkt/api/get_multi_mission" : "v3/vkt/api/get_single_mission",
                                        {{"page", "0"}, {"status", "0"}}).value("data").toArray();
        // The row is found by id on the first page of unpaid missions; an empty row means the
        // mission is not on it.
        for (const QJsonValue& each : rows)
            if (each.toObject().value("id").toVariant().toString() == c.missionId)
                row = each.toObject();
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row.value("pay_status").toString(), "0");
        EXPECT_EQ(row.value("money").toString(), c.listed);
        EXPECT_EQ(request("v3/mission/get_detail", {{"mission_id", c.missionId}}).value("data").toObject().value("money").toString(),
                  c.commission);

        const qint64 before = balanceCents();
        // Payment names only the row's batch id, so the amount taken comes from the stub's own
        // record of the mission.
        const QJsonObject paid = request("v3/vkt/api/balance_pay",
                                         {{"batch_id", row.value("batch_id").toString()}, {"pay_password", "123456"}});
        EXPECT_EQ(paid.value("msg").toString(), "支付成功");
        // Comparing in cents keeps the check free of decimal rounding: 27.00 must take 2700 cents.
        EXPECT_EQ(before - balanceCents(), StubMoney::cents(c.listed));
    }
}
