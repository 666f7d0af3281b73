/*
 * Drives GetData::requestURL and ApiRequest against the fake API server. GetUrl builds each URL
 * and adds a timestamp and sig, which the server checks with its own computation. Each outcome
 * arrives in one of two callbacks: a success block with the parsed JSON object, or a failure block
 * with an HttpError. The tests then read what the server received from its recorded requests. The
 * defaults stored under "IP" and "KTOKEN" choose ApiRequest's base URL and token.
 */
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/GetData.h"
#include "shell/GetUrl.h"
#include "support/ApiTest.h"

#include <QJsonArray>

namespace {

// What came back for one request.
struct Outcome {
    // Either callback sets done, so waiting on it covers both success and failure; answer and
    // error show which one ran.
    bool done = false;
    std::optional<QJsonObject> answer;
    std::optional<HttpError> error;
};

}  // namespace

class GetDataTest : public ApiTest {
protected:
    // Both callbacks hold the shared Outcome, so it outlives this call even when the request
    // finishes later.
    std::shared_ptr<Outcome> send(const QString& url, const QString& method = "GET",
                                  const QVariantMap& params = {}, const QMap<QString, QByteArray>& file = {})
    {
        auto outcome = std::make_shared<Outcome>();
        GetData::requestURL(url, method, params, file,
            [outcome](const QJsonObject& o) { outcome->done = true; outcome->answer = o; },
            [outcome](const HttpError& e) { outcome->done = true; outcome->error = e; });
        return outcome;
    }
    // A timeout fails the test, but the outcome is still returned, with done left false.
    std::shared_ptr<Outcome> sendAndWait(const QString& url, const QString& method = "GET",
                                         const QVariantMap& params = {}, const QMap<QString, QByteArray>& file = {})
    {
        auto outcome = send(url, method, params, file);
        EXPECT_TRUE(waitFor([&] { return outcome->done; }));
        return outcome;
    }
};

TEST_F(GetDataTest, SignedRequestsPassTheServersOwnCheck)
{
    server().answerJson(path("v3/mission/add_comment"), {{"status", "true"}, {"msg", "ok"}});
    // From here the server refuses any request whose sig differs from its own, so an answer that
    // arrives proves the signature.
    server().setRejectBadSignatures(true);

    // No parameters at all, then parameters with Chinese text and every reserved character.
    auto bare = sendAndWait(GetUrl().getRequestWithUrL(baseUrl() + "v3/mission/add_comment", nullptr));
    ASSERT_TRUE(bare->answer);
    const QString comment = QString::fromUtf8("好评 a&mission_id=9#x+y=z%20?/;'\"");
    QVariantMap params{{"token", "t0k"}, {"mission_id", 7}, {"content", comment}};
    auto full = sendAndWait(GetUrl().getRequestWithUrL(baseUrl() + "v3/mission/add_comment", &params));
    ASSERT_TRUE(full->answer);
    EXPECT_EQ(ApiResponse::message(*full->answer), "ok");

    const auto requests = server().requests(path("v3/mission/add_comment"));
    ASSERT_EQ(requests.size(), 2);
    for (const auto& r : requests)
        EXPECT_TRUE(r.signatureValid) << r.rawQuery.toStdString();
    // With nullptr in place of a dictionary, only timestamp and sig reach the query.
    EXPECT_EQ(requests[0].query.size(), 2);  // timestamp and sig
    const auto& r = requests[1];
    EXPECT_EQ(r.queryValue("content"), comment);
    EXPECT_EQ(r.queryValue("mission_id"), "7");
    EXPECT_EQ(r.queryValue("token"), "t0k");
    QStringList keys;
    for (const auto& [k, v] : r.query)
        keys << k;
    // The keys arrive sorted by plain comparison, with sig appended last.
    EXPECT_EQ(keys, (QStringList{"content", "mission_id", "timestamp", "token", "sig"}));
}

TEST_F(GetDataTest, AddressBaseUrlStillChecksTheHostName)
{
    // Requests go to the address form of the base URL and are signed against it; an answer with a
    // valid signature must still arrive.
    server().setSigningBase(server().addressUrl());
    server().answerJson(path("v3/vkt/login"), {{"status", "true"}});
    QVariantMap params{{"token", "abc"}};
    auto outcome = sendAndWait(GetUrl().getRequestWithUrL(addressBaseUrl() + "v3/vkt/login", &params));
    ASSERT_TRUE(outcome->answer) << (outcome->error ? outcome->error->message.toStdString() : "");
    EXPECT_TRUE(server().lastRequest()->signatureValid);
}

TEST_F(GetDataTest, AnswersThatAreNotADictionaryFail)
{
    struct Case {
        const char* name;
        FakeResponse response;
        bool success;
    };
    // Success needs a body that parses to a JSON object and a non-error status. A JSON body sent
    // as text/html still counts, and a refusal envelope counts too. HTML, an array, an empty body,
    // a 500 with valid JSON, a dropped connection and a body of (1 << 20) + 1 = 1048577 bytes all
    // go to the failure block.
    const Case cases[] = {
        {"envelope", FakeResponse::json({{"status", "false"}, {"msg", "no"}}), true},
        {"json as text/html", FakeResponse::raw(R"({"status":"true"})", "text/html"), true},
        {"html page", FakeResponse::raw("<html><body>502</body></html>", "text/html"), false},
        {"array", FakeResponse::raw("[1,2]", "application/json"), false},
        {"empty body", FakeResponse::raw("", "application/json"), false},
        {"server error", FakeResponse::json({{"status", "true"}}, 500), false},
        {"dropped", FakeResponse::dropped(), false},
        {"past the size limit", FakeResponse::oversized((1 << 20) + 1, true), false},
    };
    for (const auto& c : cases) {
        server().answer(path("v3/x"), c.response);
        auto outcome = sendAndWait(GetUrl().getRequestWithUrL(baseUrl() + "v3/x", nullptr));
        EXPECT_EQ(outcome->answer.has_value(), c.success) << c.name;
        EXPECT_EQ(outcome->error.has_value(), !c.success) << c.name;
    }
    // A server-side refusal arrives in the success block and is read from the envelope.
    server().answer(path("v3/x"), FakeResponse::json({{"status", "false"}, {"msg", "密码错误"}}));
    auto refused = sendAndWait(GetUrl().getRequestWithUrL(baseUrl() + "v3/x", nullptr));
    ASSERT_TRUE(refused->answer);
    EXPECT_FALSE(ApiResponse::isSuccess(*refused->answer));
    EXPECT_EQ(ApiResponse::message(*refused->answer), QString::fromUtf8("密码错误"));
}

TEST_F(GetDataTest, MethodsAndBodies)
{
    server().answerJson(path("v3/vkt/api/send_mission"), {{"status", "true"}});

    // A lower-case method is the same as upper case.
    auto get = sendAndWait(GetUrl().getRequestWithUrL(baseUrl() + "v3/vkt/api/send_mission", nullptr), "get");
    EXPECT_TRUE(get->answer);
    // The lower-case "get" reaches the server as GET.
    EXPECT_EQ(server().lastRequest()->method, "GET");

    // A POST sends its fields as a form; the URL is signed from the token alone.
    QVariantMap token{{"token", "abc"}};
    const QString url = GetUrl().getRequestWithUrL(baseUrl() + "v3/vkt/api/send_mission", &token);
    // The number 12.5 arrives as the text "12.5", and the Chinese title with its & survives form
    // encoding intact.
    auto post = sendAndWait(url, "POST", {{"title", QString::fromUtf8("发传单 & 收集")}, {"money", 12.5}});
    EXPECT_TRUE(post->answer);
    auto posted = *server().lastRequest();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.formValue("title"), QString::fromUtf8("发传单 & 收集"));
    EXPECT_EQ(posted.formValue("money"), "12.5");
    EXPECT_TRUE(posted.signatureValid);

    // With file data the POST is multipart, each part a "header.png" picture.
    auto multipart = sendAndWait(url, "post", {{"name", "x"}}, {{"pic", QByteArray("\x89PNG", 4)}});
    EXPECT_TRUE(multipart->answer);
    auto uploaded = *server().lastRequest();
    // One file entry gives exactly one file part, sent next to the plain form field.
    ASSERT_EQ(uploaded.files.size(), 1);
    EXPECT_EQ(uploaded.files[0].name, "pic");
    EXPECT_EQ(uploaded.files[0].fileName, "header.png");
    EXPECT_EQ(uploaded.files[0].contentType, "image/png");
    EXPECT_EQ(uploaded.formValue("name"), "x");

    // Any other method sends nothing and calls neither block.
    const int before = requestLog().started();
    auto put = send(url, "PUT");
    EXPECT_EQ(requestLog().started(), before);
    drain();
    EXPECT_FALSE(put->done);
}

TEST_F(GetDataTest, RequestPatternUsesIpOrTheDefaultBaseUrl)
{
    server().answerJson(path("v3/vkt/api/user"), {{"status", "true"}});

    // Nothing stored under "IP" yet, then an empty text: the default base URL serves.
    for (const QVariant& ip : {QVariant(), QVariant(QString())}) {
        // The invalid QVariant is never written, so the first pass sees no stored value at all.
        if (ip.isValid())
            env::defaults().set("IP", ip);
        EXPECT_EQ(ApiRequest::baseUrl(), baseUrl());
    }
    env::defaults().set("IP", addressBaseUrl());
    EXPECT_EQ(ApiRequest::baseUrl(), addressBaseUrl());
    // Requests now go to the address URL, so the server must sign against it too for
    // signatureValid to hold.
    server().setSigningBase(server().addressUrl());

    // The token goes along only when one is stored and not null.
    EXPECT_FALSE(ApiRequest::sessionParams().contains("token"));
    // A stored null counts the same as no token.
    env::defaults().setNull("KTOKEN");
    EXPECT_FALSE(ApiRequest::sessionParams().contains("token"));
    env::defaults().set("KTOKEN", "tok-1");
    QVariantMap params = ApiRequest::sessionParams();
    params.insert("page", 1);

    bool answered = false;
    // ADD_FAILURE makes any HttpError fail the test, and answered turns true only on a success
    // envelope.
    ApiRequest::get(ApiRequest::baseUrl(), "v3/vkt/api/user", params,
                    [&](const QJsonObject& o) { answered = ApiResponse::isSuccess(o); },
                    [&](const HttpError&) { ADD_FAILURE(); });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    const auto r = *server().lastRequest();
    // The token from sessionParams and the caller's extra page field both reach the query, and the
    // signature covers them.
    EXPECT_EQ(r.queryValue("token"), "tok-1");
    EXPECT_EQ(r.queryValue("page"), "1");
    EXPECT_TRUE(r.signatureValid);
}
