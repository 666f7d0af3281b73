#include "HttpTestFixture.h"

#include "platform/net/MainThread.h"
#include "platform/net/RequestGate.h"

#include <functional>
#include <thread>

namespace {

// The layers below the request path's entries are for the main thread alone (the gate has no
// lock): a call from another thread stops the process in every build, the one the tests run
// included, and says which function was called.
class MainThreadTest : public HttpTestFixture {
protected:
    static void onWorker(const std::function<void()>& call)
    {
        std::thread worker(call);
        worker.join();
    }
};

TEST_F(MainThreadTest, ACallFromAWorkerBelowTheEntriesStopsTheProcessAndNamesTheFunction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* named;
    };
    RequestGate& gate = client().gate();
    const Case cases[] = {
        {"request", [this] { client().get(QStringLiteral("https://localhost:1/x"), [](const HttpResult&) {}); }, "enter"},
        {"gate hold", [&gate] { gate.hold(); }, "hold"},
        {"gate asked", [&gate] { (void)gate.isOpen(); }, "isOpen"},
        {"gate waited on", [&gate] { gate.whenOpen([] {}); }, "whenOpen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(onWorker(c.call), std::string(c.named) + ".*called off the main thread");
    }
}

TEST_F(MainThreadTest, TheSameCallsOnTheMainThreadAndAHopFromAWorkerGoThrough)
{
    RequestGate& gate = client().gate();
    auto hold = gate.hold();
    EXPECT_FALSE(gate.isOpen());

    bool ran = false;
    bool onMain = false;
    onWorker([&] {
        MainThread::run([&] {
            gate.whenOpen([&] { ran = true; });
            onMain = MainThread::isCurrent();
        });
    });
    ASSERT_TRUE(waitFor([&] { return onMain; }));
    hold->release();
    ASSERT_TRUE(waitFor([&] { return ran; }));
}

}  // namespace
