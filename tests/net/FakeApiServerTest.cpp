/*
 * Tests a fake API server that records each request, checks its signature and answers it. The
 * signature is checked over raw sorted pairs, and a bad one is refused with 403 by default. It
 * also covers one-time answers used in order before the standing answer, 404 for unknown paths,
 * and answers that are held and then let go. Each test starts the server, sets its signing base
 * and gives kPath a standing answer of {"code":1}. The fixture is torn down before the server
 * stops.
 */
#include "HttpTestFixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

namespace {

class FakeApiServerTest : public HttpTestFixture {
protected:
    void SetUp() override
    {
        HttpTestFixture::SetUp();
        ASSERT_TRUE(server.start());
        // The server signs against this base, not the localhost URL the request really goes to, so
        // handSignature's fixed URL can match.
        server.setSigningBase("https://api.test");
        server.answerJson(kPath, {{"code", 1}});
    }
    void TearDown() override
    {
        HttpTestFixture::TearDown();
        server.stop();
    }

    static constexpr const char* kPath = "/index.php/Home/Mission/list";

    // What the server recorded for one GET of kPath with `query`.
    FakeRequest send(const QByteArray& query, int expectedStatus = 200)
    {
        // Cleared first so that lastRequest is this request. If nothing was recorded, a default
        // FakeRequest is returned, and its flags read as false.
        server.clearRequests();
        const HttpResult result = get(server.url(kPath) + '?' + QString::fromLatin1(query));
        EXPECT_EQ(result.status, expectedStatus);
        return server.lastRequest().value_or(FakeRequest{});
    }

    FakeApiServer server;
};

// The signature of the request below, from its rule written out by hand: the timestamp, the
// signing URL, "?", then the raw pairs sorted by key.
QByteArray handSignature()
{
    // The input is the decoded query of signedQuery without sig, sorted by key: "a&b" < "name" <
    // "page" < "timestamp". It is preceded by the timestamp and the signing URL.
    const QString input = QString::fromUtf8(
        "1700000000https://api.test/index.php/Home/Mission/list"
        "?a&b=x=y&name=中 文&page=1&timestamp=1700000000");
    return QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Md5).toHex();
}

QByteArray signedQuery(const QByteArray& page, const QByteArray& sig)
{
    return "timestamp=1700000000&page=" + page + "&name=%E4%B8%AD%20%E6%96%87&a%26b=x%3Dy&sig=" + sig;
}

TEST_F(FakeApiServerTest, ChecksTheSignatureOverRawSortedPairs)
{
    FakeRequest request = send(signedQuery("1", handSignature()));
    EXPECT_TRUE(request.signaturePresent);
    EXPECT_TRUE(request.signatureChecked);
    EXPECT_TRUE(request.signatureValid);

    request = send(signedQuery("2", handSignature()), 403);
    EXPECT_TRUE(request.signaturePresent);
    EXPECT_FALSE(request.signatureValid);

    // The same pairs signed for another URL do not pass either.
    server.setSigningBase("https://api.test:8443");
    // The added port changes the signed input, so a signature made for the old base fails.
    EXPECT_FALSE(send(signedQuery("1", handSignature()), 403).signatureValid);
}

TEST_F(FakeApiServerTest, MissingSignaturesUnsignedPathsAndRejection)
{
    // Refused by default, and recorded.
    FakeRequest request = send("timestamp=1700000000&page=1", 403);
    EXPECT_FALSE(request.signaturePresent);
    EXPECT_TRUE(request.signatureChecked);
    EXPECT_FALSE(request.signatureValid);
    // A refused request is still recorded with its query readable.
    EXPECT_EQ(send("timestamp=1700000000&page=1&sig=0123", 403).queryValue("page"), "1");
    EXPECT_TRUE(send(signedQuery("1", handSignature()), 200).signatureValid);

    // A test that wants them answered says so.
    server.setRejectBadSignatures(false);
    // With rejection off, the bad signature is answered but still marked invalid.
    EXPECT_FALSE(send("timestamp=1700000000&page=1&sig=0123", 200).signatureValid);

    // An unsigned path is neither checked nor rejected.
    server.setUnsigned("/index.php/Home/Index/getTime");
    server.answerJson("/index.php/Home/Index/getTime", {{"time", 1700000000}});
    const HttpResult result = get(server.url("/index.php/Home/Index/getTime"));
    EXPECT_EQ(result.status, 200);
    const auto unsignedRequest = server.lastRequest("/index.php/Home/Index/getTime");
    ASSERT_TRUE(unsignedRequest.has_value());
    EXPECT_FALSE(unsignedRequest->signatureChecked);
}

TEST_F(FakeApiServerTest, ScriptedAnswersAreUsedInOrderAndOthersAre404)
{
    // These plain GETs carry no signature, so rejection must be off for them to be answered.
    server.setRejectBadSignatures(false);
    server.answerOnce(kPath, FakeResponse::json({{"code", 2}}));
    server.answerOnce(kPath, FakeResponse::raw("oops", "text/plain", 500));

    // The two one-time answers are used in the order queued, and then the standing answer from
    // SetUp applies. The 404 request is counted under its own path.
    EXPECT_TRUE(get(server.url(kPath)).body.contains("\"code\":2"));
    EXPECT_EQ(get(server.url(kPath)).status, 500);
    EXPECT_TRUE(get(server.url(kPath)).body.contains("\"code\":1"));
    EXPECT_EQ(get(server.url("/nowhere")).status, 404);
    EXPECT_EQ(server.requestCount(kPath), 3);
    EXPECT_EQ(server.requestCount("/nowhere"), 1);
}

TEST_F(FakeApiServerTest, StopEndsADelayedOrHeldAnswerAtOnce)
{
    server.setRejectBadSignatures(false);
    // The one-minute delay is far past the 5000 ms that stop is given below, so stop must end the
    // answer rather than wait it out.
    server.answer(kPath, FakeResponse::json({}).delayed(60'000));
    server.answer("/held", FakeResponse::json({}));
    server.hold("/held");
    int called = 0;
    client().get(server.url(kPath), [&](const HttpResult&) { ++called; });
    client().get(server.url("/held"), [&](const HttpResult&) { ++called; });
    // Both requests must be at the server, one delayed and one held, before stop is timed.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2 && server.heldAnswers("/held") == 1; }));

    QElapsedTimer timer;
    timer.start();
    server.stop();
    EXPECT_LT(timer.elapsed(), 5000);
    // Ended answers still reach their callbacks.
    EXPECT_TRUE(waitFor([&] { return called == 2; }));
}

TEST_F(FakeApiServerTest, HeldAnswersWaitUntilReleased)
{
    server.setRejectBadSignatures(false);
    server.hold(kPath);
    std::optional<HttpResult> first, second;
    client().get(server.url(kPath), [&](const HttpResult& result) { first = result; });
    client().get(server.url(kPath), [&](const HttpResult& result) { second = result; });
    // Both are at the server, recorded and unanswered.
    ASSERT_TRUE(waitFor([&] { return server.heldAnswers(kPath) == 2; }));
    EXPECT_EQ(server.requestCount(kPath), 2);
    // Drains pending events, so a missing answer is not just an unread one.
    drain();
    EXPECT_FALSE(first || second);

    // Other paths are not held.
    EXPECT_EQ(get(server.url("/nowhere")).status, 404);

    server.release(kPath);
    ASSERT_TRUE(waitFor([&] { return first && second; }));
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(server.heldAnswers(kPath), 0);
    // After release the path stays open, so a new request is answered at once.
    EXPECT_TRUE(get(server.url(kPath)).body.contains("\"code\":1")) << "released for good";
}

TEST_F(FakeApiServerTest, HeldAnswersCanBeLetGoOneAtATime)
{
    server.setRejectBadSignatures(false);
    server.hold(kPath);
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        client().get(server.url(kPath), [&](const HttpResult&) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return server.heldAnswers(kPath) == 3; }));

    server.releaseOne(kPath);
    ASSERT_TRUE(waitFor([&] { return answered == 1; }));
    EXPECT_EQ(server.heldAnswers(kPath), 2) << "the others stay held";
    drain();
    EXPECT_EQ(answered, 1);

    // A pass given while nothing more waits goes to the next answer to come.
    server.releaseOne(kPath);
    server.releaseOne(kPath);
    ASSERT_TRUE(waitFor([&] { return answered == 3; }));
    // With nothing held, this pass is kept and spent by the get below. The request after that
    // finds no pass left and is held.
    server.releaseOne(kPath);
    EXPECT_EQ(get(server.url(kPath)).status, 200);
    client().get(server.url(kPath), [&](const HttpResult&) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return server.heldAnswers(kPath) == 1; }));
    drain();
    EXPECT_EQ(answered, 3) << "still held after the passes were used";

    server.release(kPath);
    ASSERT_TRUE(waitFor([&] { return answered == 4; }));
}

}  // namespace
