/*
 * Checks RequestLog, the tests' count of requests, hooked into the client through its trace
 * option. A request counts as started when the call is made, even one that fails at once or has no
 * handler. It counts as handled once its handler has returned.
 */
#include "HttpTestFixture.h"
#include "support/RequestLog.h"

namespace {

// The tests' count of requests where they start, over the HTTP client's trace.
class RequestLogTest : public HttpTestFixture {
protected:
    // The default client is replaced with one whose trace is the log's hook, so every request the
    // test makes is counted.
    void SetUp() override
    {
        HttpTestFixture::SetUp();
        ASSERT_TRUE(server.start());
        server.setRejectBadSignatures(false);
        server.answerJson("/a", {{"code", 1}});
        HttpClient::Options options{"localhost", bundlePath()};
        options.trace = log->hook();
        setClient(std::make_shared<HttpClient>(std::move(options)));
    }
    void TearDown() override
    {
        HttpTestFixture::TearDown();
        server.stop();
    }

    FakeApiServer server;
    std::shared_ptr<RequestLog> log = std::make_shared<RequestLog>();
};

TEST_F(RequestLogTest, CountsARequestWhenItIsMadeAndItsAnswerOnceHandled)
{
    // Holding /a keeps its answer on the server, so the counts can be read while the request is
    // still in flight.
    server.hold("/a");
    bool handlerRan = false;
    int handledWhileRunning = -1;
    client().get(server.url("/a?x=1"), [&](const HttpResult&) {
        handlerRan = true;
        // Read from inside the handler, this must still be 0 because the handled count rises only
        // after the handler returns.
        handledWhileRunning = log->handled("/a");
    });
    // Counted at the call, before anything has travelled.
    EXPECT_EQ(log->started("/a"), 1);
    EXPECT_EQ(log->started(), 1);
    EXPECT_EQ(log->handled("/a"), 0);

    client().postForm(server.url("/b"), {{"k", "v"}}, {});
    client().get("not a url", {});
    EXPECT_EQ(log->started("/b"), 1);
    EXPECT_EQ(log->started(), 3) << "what fails at once was still asked for";

    ASSERT_TRUE(waitFor([&] { return server.heldAnswers("/a") == 1; }));
    // Draining after the server has held the answer shows that no handled count arrives before the
    // release.
    drain();
    EXPECT_EQ(log->handled("/a"), 0);
    server.release("/a");
    ASSERT_TRUE(waitFor([&] { return log->handled("/a") == 1; }));
    EXPECT_TRUE(handlerRan);
    EXPECT_EQ(handledWhileRunning, 0) << "counted once the handler is done";
    EXPECT_TRUE(waitFor([&] { return log->handled("/b") == 1; })) << "a request without a handler ends too";
}

}  // namespace
