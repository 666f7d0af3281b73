#include "HttpTestFixture.h"

#include "platform/core/QtScheduler.h"
#include "platform/net/MainThread.h"
#include "platform/net/RequestGate.h"

#include <atomic>
#include <thread>

namespace {

class HttpClientGateTest : public ServedHttpTest {
protected:
    void SetUp() override
    {
        ServedHttpTest::SetUp();
        server.answerJson("/x", {{"code", 1}});
        server.answerJson("/sentinel", {{"code", 1}});
    }
};

TEST_F(HttpClientGateTest, RequestsMadeWhileTheGateIsHeldGoOnceItOpens)
{
    auto hold = client().gate().hold();
    std::optional<HttpResult> got;
    bool posted = false;
    client().get(server.url("/x"), [&](const HttpResult& result) { got = result; });
    client().postForm(server.url("/x"), {{"a", "1"}}, [&](const HttpResult&) { posted = true; });

    // A client that is not held gets its answer while those two still wait.
    HttpClient other(HttpClient::Options{"localhost", bundlePath()});
    bool sentinel = false;
    other.get(server.url("/sentinel"), [&](const HttpResult& result) { sentinel = result.isSuccessStatus(); });
    ASSERT_TRUE(waitFor([&] { return sentinel; }));
    EXPECT_EQ(server.requestCount("/x"), 0);
    EXPECT_FALSE(got.has_value());

    hold->release();
    ASSERT_TRUE(waitFor([&] { return got.has_value() && posted; }));
    EXPECT_TRUE(got->isSuccessStatus()) << got->errorText.toStdString();
    EXPECT_EQ(server.requestCount("/x"), 2);
}

TEST_F(HttpClientGateTest, TheGateOpensWithItsLastHoldAndAGoneClientDropsWhatWaits)
{
    RequestGate& gate = client().gate();
    auto first = gate.hold();
    auto second = gate.hold();
    first->release();
    first->release();  // once only
    EXPECT_FALSE(gate.isOpen());
    second.reset();  // a dropped hold lets go too
    EXPECT_TRUE(gate.isOpen());

    auto hold = client().gate().hold();
    bool called = false;
    client().get(server.url("/x"), [&](const HttpResult&) { called = true; });
    setClient(nullptr);
    hold->release();
    drain();
    EXPECT_FALSE(called);
    EXPECT_EQ(server.requestCount("/x"), 0);
}

// A hold released on a worker opens the gate on the main thread, in its turn: what waited runs
// first, and a task that comes meanwhile waits behind it instead of going ahead.
TEST_F(HttpClientGateTest, AHoldReleasedOnAnotherThreadOpensTheGateOnTheMainThread)
{
    RequestGate& gate = client().gate();
    auto hold = gate.hold();
    QStringList ran;
    bool offMain = false;
    gate.whenOpen([&] {
        ran << "waiting";
        offMain |= !MainThread::isCurrent();
    });

    std::atomic<bool> released{false};
    auto worker = std::make_shared<QtScheduler>();
    worker->background([&hold, &released] {
        hold->release();
        released = true;
    });
    // Waits for the worker only: the main thread's events stay unread.
    for (int i = 0; i < 10'000'000 && !released; ++i)
        std::this_thread::yield();
    ASSERT_TRUE(released);

    EXPECT_FALSE(gate.isOpen());
    gate.whenOpen([&] {
        ran << "later";
        offMain |= !MainThread::isCurrent();
    });
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_TRUE(waitFor([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (QStringList{"waiting", "later"}));
    EXPECT_FALSE(offMain);
    EXPECT_TRUE(gate.isOpen());
}

}  // namespace
