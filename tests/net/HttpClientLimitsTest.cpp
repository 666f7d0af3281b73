#include "HttpTestFixture.h"
#include "support/FakeObjectStore.h"

#include <QJsonDocument>

namespace {

constexpr qint64 kMiB = 1 << 20;

class HttpClientLimitsTest : public ServedHttpTest {
protected:
    HttpResult get(const QString& url, HttpAnswerKind kind)
    {
        return run([&](HttpClient& http, HttpClient::ResultHandler done) { http.get(url, std::move(done), kind); });
    }
};

TEST_F(HttpClientLimitsTest, AnswersPastTheLimitOfTheirKindFailAsTooLarge)
{
    using Kind = HttpAnswerKind;
    const struct {
        const char* name;
        FakeResponse response;
        Kind kind;
        bool tooLarge;
    } cases[] = {
        {"json at the limit, declared", FakeResponse::oversized(kMiB, true), Kind::Json, false},
        {"json at the limit, chunked", FakeResponse::oversized(kMiB, false), Kind::Json, false},
        {"json past the limit, declared", FakeResponse::oversized(kMiB + 1, true), Kind::Json, true},
        {"json past the limit, chunked", FakeResponse::oversized(kMiB + 1, false), Kind::Json, true},
        {"json without end", FakeResponse::endless(0), Kind::Json, true},
        {"picture larger than json may be", FakeResponse::oversized(2 * kMiB, false), Kind::Picture, false},
        {"picture past its limit, declared", FakeResponse::oversized(10 * kMiB + 1, true), Kind::Picture, true},
        {"picture past its limit, chunked", FakeResponse::oversized(10 * kMiB + 1, false), Kind::Picture, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/case/%1").arg(index++);
        server.answer(path, c.response);
        const HttpResult result = get(server.url(path), c.kind);

        EXPECT_EQ(result.tooLarge, c.tooLarge);
        EXPECT_EQ(result.transportError, c.tooLarge);
        if (c.tooLarge) {
            EXPECT_EQ(result.status, 0);
            EXPECT_TRUE(result.body.isEmpty());
            EXPECT_EQ(result.errorText, "answer too large");
            // For the API it is one more network failure, of its own kind.
            const auto answer = HttpClient::parseJsonAnswer(result);
            ASSERT_TRUE(std::holds_alternative<HttpError>(answer));
            EXPECT_EQ(std::get<HttpError>(answer).kind, HttpError::Kind::TooLarge);
        } else {
            EXPECT_TRUE(result.isSuccessStatus()) << result.errorText.toStdString();
            EXPECT_EQ(result.body.size(), c.response.streamBytes);
        }
    }
}

TEST_F(HttpClientLimitsTest, ABodyThatTricklesOnForEverEndsAtTheDeadline)
{
    // Each few bytes come well within the silence time-out; only the deadline ends it.
    server.answer("/slow", FakeResponse::endless(20));
    HttpClient::Options options{"localhost", bundlePath()};
    options.deadlineMs = 400;
    setClient(std::make_shared<HttpClient>(options));
    const HttpResult result = HttpTestFixture::get(server.url("/slow"));
    EXPECT_TRUE(result.transportError);
    EXPECT_FALSE(result.tooLarge);
    EXPECT_EQ(result.errorText, "timed out");
}

// An API answer may be redirected within its origin only (scheme, host and port), so that a
// signed query never goes anywhere else; a picture may go anywhere but from https to http.
TEST_F(HttpClientLimitsTest, ApiAnswersFollowRedirectsWithinTheirOriginOnly)
{
    FakeApiServer other;
    ASSERT_TRUE(other.start());
    other.setRejectBadSignatures(false);
    other.answerJson("/elsewhere", {{"code", 3}});
    FakeObjectStore plain;  // http
    ASSERT_TRUE(plain.start());
    plain.put("moved", R"({"code":4})");
    server.answerJson("/moved", {{"code", 2}});
    server.answer("/same", FakeResponse::redirect(server.url("/moved?token=t&sig=s")));
    server.answer("/relative", FakeResponse::redirect("/moved", 307));
    server.answer("/cross", FakeResponse::redirect(other.url("/elsewhere?token=t&sig=s")));
    // The same port and scheme on another host: the address names another host than "localhost".
    server.answer("/other-host", FakeResponse::redirect(server.addressUrl("/moved?token=t&sig=s")));
    // The same host and port without TLS.
    server.answer("/same-port-http", FakeResponse::redirect(QStringLiteral("http://localhost:%1/moved?token=t&sig=s")
                                                                .arg(server.port())));
    server.answer("/to-http", FakeResponse::redirect(plain.pictureUrl("moved")));

    const struct {
        const char* name;
        const char* path;
        HttpAnswerKind kind;
        int code;       // the answer's "code"; 0: refused
        int moved;      // requests /moved saw so far
        int elsewhere;  // requests the other origins saw so far
    } cases[] = {
        {"same origin", "/same", HttpAnswerKind::Json, 2, 1, 0},
        {"relative", "/relative", HttpAnswerKind::Json, 2, 2, 0},
        {"another port", "/cross", HttpAnswerKind::Json, 0, 2, 0},
        {"another host", "/other-host", HttpAnswerKind::Json, 0, 2, 0},
        {"from https to http on the same port", "/same-port-http", HttpAnswerKind::Json, 0, 2, 0},
        {"from https to http", "/to-http", HttpAnswerKind::Json, 0, 2, 0},
        {"a picture from https to http", "/to-http", HttpAnswerKind::Picture, 0, 2, 0},
        {"a picture from another origin", "/cross", HttpAnswerKind::Picture, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = get(server.url(c.path), c.kind);
        if (c.code == 0) {
            EXPECT_TRUE(result.transportError);
            EXPECT_EQ(result.errorText, "redirect to another origin refused");
        } else {
            ASSERT_TRUE(result.isSuccessStatus()) << result.errorText.toStdString();
            EXPECT_EQ(QJsonDocument::fromJson(result.body).object().value("code").toInt(), c.code);
        }
        // The refused redirect ended the reply before anything went to the other origin.
        EXPECT_EQ(server.requestCount("/moved"), c.moved);
        EXPECT_EQ(other.requestCount() + plain.fetches().size(), c.elsewhere);
    }
    setClient(nullptr);
    other.stop();
    plain.stop();
}

// A form post that is redirected goes on as a GET without its fields, unless the redirect
// (307, 308) asks for the same request again; a redirect without a place to go, or in a
// circle, fails.
TEST_F(HttpClientLimitsTest, RedirectedPostsAndRedirectsThatLeadNowhere)
{
    server.answerJson("/moved", {{"code", 2}});
    server.answer("/see-other", FakeResponse::redirect("/moved", 303));
    server.answer("/found", FakeResponse::redirect("/moved", 302));
    server.answer("/temporary", FakeResponse::redirect("/moved", 307));
    server.answer("/permanent", FakeResponse::redirect("/moved", 308));
    server.answer("/nowhere", FakeResponse::redirect("", 302));
    server.answer("/circle", FakeResponse::redirect("/circle", 302));
    const struct {
        const char* path;
        const char* method;  // what reaches /moved; none: the post fails
        const char* failure;
        int arrivals;  // requests the path itself saw
    } cases[] = {
        {"/see-other", "GET", "", 1},
        {"/found", "GET", "", 1},
        {"/temporary", "POST", "", 1},
        {"/permanent", "POST", "", 1},
        {"/nowhere", nullptr, "invalid redirect", 1},
        {"/circle", nullptr, "too many redirects", 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.clearRequests();
        const HttpResult result = run([&](HttpClient& http, HttpClient::ResultHandler done) {
            http.postForm(server.url(c.path), {{"amount", "100"}}, std::move(done));
        });
        EXPECT_EQ(server.requestCount(c.path), c.arrivals);
        if (!c.method) {
            EXPECT_TRUE(result.transportError);
            EXPECT_EQ(result.errorText, c.failure);
            EXPECT_EQ(server.requestCount("/moved"), 0);
            continue;
        }
        ASSERT_TRUE(result.isSuccessStatus()) << result.errorText.toStdString();
        const auto moved = server.lastRequest("/moved");
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(server.requestCount("/moved"), 1);
        EXPECT_EQ(moved->method, c.method);
        EXPECT_EQ(moved->formValue("amount"), QString(moved->method == "POST" ? "100" : ""));
    }
}

}  // namespace
