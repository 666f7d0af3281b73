#include "HttpTestFixture.h"

#include <QSet>

#include <thread>

namespace {

// Against a server that keeps its connections open between requests, so that a second
// request can go on the connection of the first.
class HttpClientDropTest : public HttpTestFixture {
protected:
    void SetUp() override
    {
        HttpTestFixture::SetUp();
        server.setRequestsPerConnection(100);
        ASSERT_TRUE(server.start());
        server.setRejectBadSignatures(false);  // plain requests, no signature
    }
    void TearDown() override
    {
        HttpTestFixture::TearDown();  // the client and its idle connections go first
        server.stop();
    }

    // A client of its own, with no connection open yet.
    void freshClient() { setClient(std::make_shared<HttpClient>(HttpClient::Options{"localhost", bundlePath()})); }

    FakeApiServer server;
};

const QByteArray kAnswer = R"({"code":1})";

struct Sender {
    const char* method;  // as the server sees it
    const char* name;
    std::function<void(HttpClient&, const QString& url, HttpClient::ResultHandler)> send;
};

const QList<Sender>& senders()
{
    static const QList<Sender> list = {
        {"GET", "get",
         [](HttpClient& http, const QString& url, HttpClient::ResultHandler done) { http.get(url, std::move(done)); }},
        {"POST", "form post",
         [](HttpClient& http, const QString& url, HttpClient::ResultHandler done) {
             http.postForm(url, {{"content", "pay once"}}, std::move(done));
         }},
        {"POST", "multipart post",
         [](HttpClient& http, const QString& url, HttpClient::ResultHandler done) {
             http.postMultipart(url, {{"token", "t"}}, {{"file", "a.png", "image/png", QByteArray(40'000, 'x')}},
                                std::move(done));
         }},
    };
    return list;
}

// The request the server reads and then closes on without a byte of answer reaches it once,
// whether it went on a new connection or on one that an earlier answer left open, and the
// caller learns of a network failure.
TEST_F(HttpClientDropTest, ARequestWhoseConnectionClosesBeforeTheAnswerIsSentOnceAndFails)
{
    int index = 0;
    for (const Sender& sender : senders()) {
        for (const bool reused : {false, true}) {
            SCOPED_TRACE(std::string(sender.name) + (reused ? ", reused connection" : ", new connection"));
            freshClient();
            const QString path = QStringLiteral("/drop/%1").arg(index++);
            if (reused) {
                server.answerOnce(path, FakeResponse::raw(kAnswer, "application/json"));
                const HttpResult first = run([&](HttpClient& http, HttpClient::ResultHandler done) {
                    sender.send(http, server.url(path), std::move(done));
                });
                ASSERT_TRUE(first.isSuccessStatus()) << first.errorText.toStdString();
            }
            server.answerOnce(path, FakeResponse::dropped());

            const HttpResult result = run([&](HttpClient& http, HttpClient::ResultHandler done) {
                sender.send(http, server.url(path), std::move(done));
            });
            EXPECT_TRUE(result.transportError);
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.errorText, "connection closed by the server");
            // Nothing more goes out afterwards either.
            drain();
            const QList<FakeRequest> arrived = server.requests(path);
            EXPECT_EQ(arrived.size(), reused ? 2 : 1);
            ASSERT_FALSE(arrived.isEmpty());
            EXPECT_EQ(arrived.last().method, sender.method);
            if (reused) {
                EXPECT_EQ(arrived.last().connection, arrived.first().connection) << "went on the open connection";
            }
        }
    }
}

// An answer that stops part way (the connection closes in the status line, the headers or a
// body whose end is known) is a network failure, and the request is not sent again. A body
// that by its headers runs until the connection closes is whole only when the server ended it
// with a TLS close notice: a close without one may be a cut by anyone on the way.
TEST_F(HttpClientDropTest, AnAnswerCutOffBeforeItsEndFailsAndIsNotAskedForAgain)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const struct {
        const char* name;
        FakeResponse response;
        bool whole;
    } cases[] = {
        {"in the status line", FakeResponse::cutOff("HTTP/1.1 20"), false},
        {"in the headers", FakeResponse::cutOff(head + "Content-Le"), false},
        {"after the headers", FakeResponse::cutOff(head + "Content-Length: 10\r\n\r\n"), false},
        {"in a declared body", FakeResponse::cutOff(head + "Content-Length: 10\r\n\r\n{\"code\""), false},
        {"in a chunk", FakeResponse::cutOff(head + "Transfer-Encoding: chunked\r\n\r\na\r\n{\"code\""), false},
        {"before the last chunk",
         FakeResponse::cutOff(head + "Transfer-Encoding: chunked\r\n\r\na\r\n" + kAnswer + "\r\n"), false},
        {"a declared body, closed properly before its end",
         FakeResponse::closedAfter(head + "Content-Length: 10\r\n\r\n{\"code\""), false},
        {"a body until the close, cut without a close notice", FakeResponse::cutOff(head + "\r\n" + kAnswer), false},
        {"a body until the close, closed properly", FakeResponse::closedAfter(head + "\r\n" + kAnswer), true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshClient();
        const QString path = QStringLiteral("/cut/%1").arg(index++);
        server.answer(path, c.response);

        const HttpResult result = get(server.url(path));
        drain();
        EXPECT_EQ(server.requestCount(path), 1);
        EXPECT_EQ(result.transportError, !c.whole) << result.errorText.toStdString();
        if (c.whole) {
            EXPECT_EQ(result.status, 200);
            EXPECT_EQ(result.body, kAnswer);
        } else {
            EXPECT_EQ(result.status, 0);
            EXPECT_TRUE(result.body.isEmpty());
            EXPECT_EQ(result.errorText, "connection closed by the server");
        }
    }
}

// A whole answer that leaves its connection open by its headers, after which the server
// closes that connection while it is idle: the next request goes on a new connection and is
// answered, whether or not the client has read the close yet when it is made.
TEST_F(HttpClientDropTest, AnIdleConnectionTheServerClosedIsNotUsedAgain)
{
    const QByteArray whole = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 10\r\n\r\n" + kAnswer;
    for (const bool closeSeen : {true, false}) {
        SCOPED_TRACE(closeSeen ? "the close read by the client" : "the close not read yet");
        freshClient();
        server.clearRequests();
        server.hold("close");
        server.answerOnce("/a", FakeResponse::cutOffWhenReleased(whole, "close"));
        server.answerOnce("/a", FakeResponse::raw(kAnswer, "application/json"));
        const int droppedBefore = server.droppedConnections();

        // Answered, and idle at the client's end before the server closes it.
        ASSERT_TRUE(get(server.url("/a")).isSuccessStatus());
        drain();
        server.release("close");
        if (closeSeen) {
            ASSERT_TRUE(waitFor([&] { return server.droppedConnections() > droppedBefore; }));
            drain();
        } else {
            // Waits for the server's side only: the client's events stay unread.
            for (int i = 0; i < 1'000'000 && server.droppedConnections() == droppedBefore; ++i)
                std::this_thread::yield();
            ASSERT_GT(server.droppedConnections(), droppedBefore);
        }
        const HttpResult second = get(server.url("/a"));
        EXPECT_TRUE(second.isSuccessStatus()) << second.errorText.toStdString();
        const QList<FakeRequest> arrived = server.requests("/a");
        ASSERT_EQ(arrived.size(), 2);
        EXPECT_NE(arrived[1].connection, arrived[0].connection);
    }
}

// A 204 or 304 has no body. One that declares a body all the same ends its connection: a body
// the server sends late would else be read as the answer to the next request on it. One that
// declares none leaves its connection to the next request.
TEST_F(HttpClientDropTest, ANoBodyAnswerThatDeclaresABodyEndsItsConnection)
{
    const QByteArray late = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 13\r\n\r\n"
                            "{\"late\":true}";
    const struct {
        const char* name;
        QByteArray head;
        int status;
        bool reused;  // the next request goes on the same connection
    } cases[] = {
        {"no content, with a length", "HTTP/1.1 204 No Content\r\nContent-Length: 13\r\n\r\n", 204, false},
        {"no content, with chunks", "HTTP/1.1 204 No Content\r\nTransfer-Encoding: chunked\r\n\r\n", 204, false},
        {"not modified, with a length", "HTTP/1.1 304 Not Modified\r\nContent-Length: 13\r\n\r\n", 304, false},
        {"no content, without a body", "HTTP/1.1 204 No Content\r\n\r\n", 204, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshClient();
        const QString path = QStringLiteral("/empty/%1").arg(index++);
        if (c.reused)
            server.answerOnce(path, FakeResponse::raw("", "", c.status));
        else
            server.answerOnce(path, FakeResponse::withLateBytes(c.head, late));
        server.answer(path, FakeResponse::raw(kAnswer, "application/json"));

        const HttpResult first = get(server.url(path));
        EXPECT_FALSE(first.transportError) << first.errorText.toStdString();
        EXPECT_EQ(first.status, c.status);
        EXPECT_TRUE(first.body.isEmpty());

        const HttpResult second = get(server.url(path));
        EXPECT_TRUE(second.isSuccessStatus()) << second.errorText.toStdString();
        EXPECT_EQ(second.body, kAnswer);
        const QList<FakeRequest> arrived = server.requests(path);
        EXPECT_EQ(arrived.size(), 2);
        if (arrived.size() == 2) {
            EXPECT_EQ(arrived[1].connection == arrived[0].connection, c.reused);
        }
    }
}

TEST_F(HttpClientDropTest, AnsweredRequestsShareTheConnectionsTheirAnswersLeaveOpen)
{
    server.answer("/a", FakeResponse::raw(kAnswer, "application/json"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(get(server.url("/a")).isSuccessStatus());
    const QList<FakeRequest> arrived = server.requests("/a");
    ASSERT_EQ(arrived.size(), 3);
    EXPECT_EQ(arrived[1].connection, arrived[0].connection);
    EXPECT_EQ(arrived[2].connection, arrived[0].connection);

    // An answer that says "Connection: close" ends its connection: the next request opens another.
    server.answerOnce("/c", FakeResponse::cutOff("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/json\r\n"
                                                 "Content-Length: 10\r\n\r\n" + kAnswer));
    server.answer("/c", FakeResponse::raw(kAnswer, "application/json"));
    ASSERT_TRUE(get(server.url("/c")).isSuccessStatus());
    ASSERT_TRUE(get(server.url("/c")).isSuccessStatus());
    const QList<FakeRequest> closing = server.requests("/c");
    ASSERT_EQ(closing.size(), 2);
    EXPECT_NE(closing[1].connection, closing[0].connection);
}

// Requests to one server run side by side on at most six connections; the others wait for one
// of them and go out once it is free.
TEST_F(HttpClientDropTest, AtMostSixConnectionsToOneServerAndTheRestWait)
{
    server.answer("/slow", FakeResponse::raw(kAnswer, "application/json"));
    server.hold("/slow");
    int answered = 0;
    for (int i = 0; i < 8; ++i)
        client().get(server.url("/slow"), [&](const HttpResult& result) { answered += result.isSuccessStatus(); });
    ASSERT_TRUE(waitFor([&] { return server.heldAnswers("/slow") == 6; }));
    drain();
    EXPECT_EQ(server.requestCount("/slow"), 6);

    server.release("/slow");
    ASSERT_TRUE(waitFor([&] { return answered == 8; }));
    QSet<int> connections;
    for (const FakeRequest& request : server.requests("/slow"))
        connections.insert(request.connection);
    EXPECT_EQ(connections.size(), 6);
}

}  // namespace
