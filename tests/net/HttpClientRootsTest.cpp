#include "HttpTestFixture.h"

#include <QCoreApplication>
#include <QJsonObject>

// With a scheduler, the system's roots are read in the background: requests made before then
// wait for them instead of going out without the trusted roots.
class HttpClientRootsTest : public HttpTestFixture {};

TEST_F(HttpClientRootsTest, RequestsMadeBeforeTheRootsAreReadWaitForThem)
{
    FakeApiServer server;
    ASSERT_TRUE(server.start());
    server.setRejectBadSignatures(false);  // plain requests, no signature
    server.answerJson("/x", {{"status", "true"}});
    std::shared_ptr<Scheduler> background(environment().scheduler);
    setClient(std::make_shared<HttpClient>(HttpClient::Options{"localhost", bundlePath(), 60'000, background}));

    std::optional<HttpResult> got;
    client().get(server.url("/x"), [&](const HttpResult& r) { got = r; });
    client().postForm(server.url("/x"), {{"a", "1"}}, [](const HttpResult&) {});
    // Nothing leaves before the background read has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);

    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_TRUE(got->isSuccessStatus()) << got->errorText.toStdString();
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
    setClient(nullptr);
    drain();
    server.stop();
}

TEST_F(HttpClientRootsTest, AClientReleasedBeforeItsRootsArriveDropsItsRequests)
{
    bool called = false;
    std::shared_ptr<Scheduler> background(environment().scheduler);
    auto client = std::make_shared<HttpClient>(HttpClient::Options{"localhost", bundlePath(), 60'000, background});
    client->get("https://localhost:1/x", [&](const HttpResult&) { called = true; });
    client.reset();
    drain();
    EXPECT_FALSE(called);
}
