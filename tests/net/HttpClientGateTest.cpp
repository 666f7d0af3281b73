#include "HttpTestFixture.h"

#include "platform/net/RequestGate.h"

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

}  // namespace
