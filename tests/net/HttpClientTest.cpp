/*
 * Tests HttpClient against a local fake API server from the ServedHttpTest fixture. The tests
 * cover which answers reach the JSON success handler and which fail with a given error kind, and
 * that callbacks come later on the main thread even for failures that happen at once. They also
 * check that queries, form bodies and multipart uploads arrive byte for byte, and how a timeout or
 * a released client ends open requests. Each test sends requests through the fixture's client,
 * then inspects what the server recorded through lastRequest, requestCount or heldAnswers. Several
 * tests release the client while answers are pending and check that those handlers are destroyed
 * and never called.
 */
#include "HttpTestFixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTcpServer>
#include <QThread>

namespace {

using HttpClientTest = ServedHttpTest;

// A port on which nothing listens.
int closedPort()
{
    // Listening on LocalHost without a port lets the system pick a free one, and closing the probe
    // at once leaves that port with no listener, so a connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// One row of the answer table: the canned response, the error kind deliverJson must report, and
// the status and content type the HttpResult must carry. An empty failure means the object handler
// must be called exactly once.
struct AnswerCase {
    const char* name;
    FakeResponse response;
    std::optional<HttpError::Kind> failure;  // nothing: a JSON dictionary arrives
    int status;
    // The media type alone, lower-cased: "application/json; charset=utf-8" and "Application/JSON"
    // both come back as "application/json", and a dropped connection gives an empty string.
    QString contentType;
};

TEST_F(HttpClientTest, OnlyJsonDictionariesWithAcceptedTypesAndSuccessStatusPass)
{
    // The message holds a non-ASCII character, so every passing row also checks that the body is
    // decoded as UTF-8 into the "msg" value.
    const QByteArray json = R"({"code":1,"msg":"好"})";
    // The content type alone does not decide. The same JSON passes under text/html or text/plain
    // but fails as ContentType under image/png, and an HTML body under text/html fails as Json.
    // Statuses 404 and 500 fail as Status even with a valid dictionary, while 201 passes.
    const QList<AnswerCase> cases = {
        {"json", FakeResponse::raw(json, "application/json"), {}, 200, "application/json"},
        {"text-json", FakeResponse::raw(json, "text/json"), {}, 200, "text/json"},
        {"javascript", FakeResponse::raw(json, "text/javascript"), {}, 200, "text/javascript"},
        {"html-with-json", FakeResponse::raw(json, "text/html"), {}, 200, "text/html"},
        {"plain-with-json", FakeResponse::raw(json, "text/plain"), {}, 200, "text/plain"},
        {"charset", FakeResponse::raw(json, "application/json; charset=utf-8"), {}, 200, "application/json"},
        {"upper-case type", FakeResponse::raw(json, "Application/JSON"), {}, 200, "application/json"},
        {"created", FakeResponse::raw(json, "application/json", 201), {}, 201, "application/json"},
        {"html page", FakeResponse::raw("<html><body>502 Bad Gateway</body></html>", "text/html"),
         HttpError::Kind::Json, 200, "text/html"},
        {"image", FakeResponse::raw(json, "image/png"), HttpError::Kind::ContentType, 200, "image/png"},
        {"not found", FakeResponse::raw(json, "application/json", 404), HttpError::Kind::Status, 404,
         "application/json"},
        {"server error", FakeResponse::raw(json, "application/json", 500), HttpError::Kind::Status, 500,
         "application/json"},
        {"not json", FakeResponse::raw("hello", "text/plain"), HttpError::Kind::Json, 200, "text/plain"},
        {"array", FakeResponse::raw("[1,2]", "application/json"), HttpError::Kind::NotDictionary, 200,
         "application/json"},
        {"empty body", FakeResponse::raw("", "application/json"), HttpError::Kind::Json, 200,
         "application/json"},
        {"truncated", FakeResponse::malformed(), HttpError::Kind::Json, 200, "application/json"},
        {"dropped", FakeResponse::dropped(), HttpError::Kind::Transport, 0, ""},
    };

    // Each row gets its own path, /case/0, /case/1 and so on, so an answer registered for one row
    // is never served for another.
    int index = 0;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/case/%1").arg(index++);
        server.answer(path, c.response);

        const HttpResult result = get(server.url(path));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.contentType, c.contentType);
        // Only the dropped connection is a transport error; every other failing row is a complete
        // HTTP answer that deliverJson rejects afterwards.
        EXPECT_EQ(result.transportError, c.failure == HttpError::Kind::Transport);

        int successes = 0;
        std::optional<HttpError> error;
        // deliverJson is applied to the finished result on its own, so the table checks the JSON
        // decision separately from the transfer: exactly one of the two handlers may fire.
        HttpClient::deliverJson(
            result,
            [&](const QJsonObject& object) {
                ++successes;
                EXPECT_EQ(object.value("msg").toString(), QString::fromUtf8("好"));
            },
            [&](const HttpError& e) { error = e; });

        if (!c.failure) {
            EXPECT_EQ(successes, 1);
            EXPECT_FALSE(error.has_value());
        } else {
            EXPECT_EQ(successes, 0);
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->kind, *c.failure);
            // The error keeps the answer's status, 0 for the dropped connection, and expectNoUrlIn
            // checks its message against the server's port so failure text does not repeat the
            // request address.
            EXPECT_EQ(error->status, c.status);
            expectNoUrlIn(error->message, server.port());
        }
    }
}

TEST(HttpJsonAnswer, MissingContentTypeAndTransportErrorsFailWithTheirKind)
{
    // A 200 answer with a valid dictionary but no content type at all fails as ContentType: a
    // missing type is not taken as acceptable.
    HttpResult untyped;
    untyped.status = 200;
    untyped.body = R"({"a":1})";
    auto answer = HttpClient::parseJsonAnswer(untyped);
    ASSERT_TRUE(std::holds_alternative<HttpError>(answer));
    EXPECT_EQ(std::get<HttpError>(answer).kind, HttpError::Kind::ContentType);

    // transportError outranks an otherwise valid JSON body and type, and the error's message is
    // errorText unchanged.
    HttpResult failed;
    failed.transportError = true;
    failed.errorText = "connection refused";
    failed.body = R"({"a":1})";
    failed.contentType = "application/json";
    answer = HttpClient::parseJsonAnswer(failed);
    ASSERT_TRUE(std::holds_alternative<HttpError>(answer));
    EXPECT_EQ(std::get<HttpError>(answer).kind, HttpError::Kind::Transport);
    EXPECT_EQ(std::get<HttpError>(answer).message, "connection refused");

    // A handler left out is skipped rather than called.
    HttpClient::deliverJson(failed, [](const QJsonObject&) { FAIL(); }, nullptr);
    // With a type set, the same answer now succeeds; the null success handler is passed over and
    // the error handler must not run.
    untyped.contentType = "application/json";
    HttpClient::deliverJson(untyped, nullptr, [](const HttpError&) { FAIL(); });
}

TEST_F(HttpClientTest, CallbacksRunLaterOnTheMainThreadAlsoForImmediateFailures)
{
    server.answerJson("/ok", {{"code", 1}});
    // The refused URL points at a closed port, while the host with a space and the relative path
    // fail before any connection; all of them must still answer through the callback.
    const QString refused = QStringLiteral("https://127.0.0.1:%1/ok").arg(closedPort());
    const struct {
        const char* name;
        QString url;
        bool transportError;
    } cases[] = {
        {"answered", server.url("/ok"), false},
        {"refused", refused, true},
        {"invalid url", "https://local host:1/x", true},
        {"not absolute", "/index.php/Home", true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool returned = false;
        bool returnedBeforeCallback = false;
        bool onMainThread = false;
        std::optional<HttpResult> got;
        // returned is set only after get() returns, so a handler invoked synchronously from inside
        // get() would record false here.
        client().get(c.url, [&](const HttpResult& result) {
            returnedBeforeCallback = returned;
            // The application object's thread is the main thread, so this is true only for
            // handlers run on the main event loop.
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            got = result;
        });
        returned = true;
        ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
        EXPECT_TRUE(returnedBeforeCallback);
        EXPECT_TRUE(onMainThread);
        EXPECT_EQ(got->transportError, c.transportError);
        if (c.transportError) {
            EXPECT_FALSE(got->errorText.isEmpty());
            expectNoUrlIn(got->errorText, server.port());
        }
    }
}

TEST_F(HttpClientTest, QueryArrivesByteForByteAsTheCallerEncodedIt)
{
    server.answerJson("/index.php/Home/Mission/list", {});
    // The query mixes percent-escapes, a literal '+', an empty value and encoded reserved
    // characters. rawQuery must equal it byte for byte, so the client may neither decode nor
    // re-encode it.
    const QByteArray query = "name=%E4%B8%AD%E6%96%87&amp=a%26b%3Dc&plus=%2B&space=%20&raw=+"
                             "&pct=%25&reserved=%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B"
                             "&empty=&z=1";
    const HttpResult result = get(server.url("/index.php/Home/Mission/list?") + QString::fromLatin1(query));
    EXPECT_TRUE(result.isSuccessStatus());

    const auto request = server.lastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->path, "/index.php/Home/Mission/list");
    EXPECT_EQ(request->rawQuery, query);
    // queryValue decodes on the server side, so %2B reads back as "+" and the escaped reserved
    // characters as themselves.
    EXPECT_EQ(request->queryValue("name"), QString::fromUtf8("中文"));
    EXPECT_EQ(request->queryValue("amp"), "a&b=c");
    EXPECT_EQ(request->queryValue("plus"), "+");
    EXPECT_EQ(request->queryValue("reserved"), "/?#[]@!$'()*,;");
}

TEST_F(HttpClientTest, RequestsAnnounceTheAcceptedTypes)
{
    server.answerJson("/a", {});
    get(server.url("/a"));
    const auto request = server.lastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->method, "GET");
    // The list matches exactly the content types that pass in the answer table, in this order.
    EXPECT_EQ(request->header("Accept"),
              "application/json, text/json, text/javascript, text/html, text/plain");
}

TEST_F(HttpClientTest, FormFieldsArrivePercentEncodedAndDecodeToTheSameText)
{
    server.answerJson("/form", {{"code", 1}});
    // Keys and values with '&', '=', '+', a space, non-ASCII text, a character outside the Basic
    // Multilingual Plane and an empty value, so both names and values need escaping.
    const HttpFormFields fields = {
        {"name", QString::fromUtf8("张 三")},
        {"a&b=c", "x=y&z"},
        {"plus", "1+1"},
        {"safe", "AZaz09-_.~"},
        {"marks", "*'()!/?#%"},
        {"emoji", QString::fromUtf8("😀")},
        {"empty", ""},
    };
    const HttpResult result = run([&](HttpClient& http, HttpClient::ResultHandler done) {
        http.postForm(server.url("/form"), fields, std::move(done));
    });
    EXPECT_TRUE(result.isSuccessStatus());

    const auto request = server.lastRequest("/form");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->form, FakeParams(fields));
    // Only letters, digits and "-_.~" pass unescaped, and a space becomes %20 rather than '+'. For
    // example, "1+1" becomes "1%2B1", and "张 三" becomes its UTF-8 bytes with %20 between them.
    // Fields keep the order they were given in.
    EXPECT_EQ(request->body,
              "name=%E5%BC%A0%20%E4%B8%89&a%26b%3Dc=x%3Dy%26z&plus=1%2B1&safe=AZaz09-_.~"
              "&marks=%2A%27%28%29%21%2F%3F%23%25&emoji=%F0%9F%98%80&empty=");
}

TEST_F(HttpClientTest, MultipartSendsFieldsAndFileBytesAndReportsProgress)
{
    server.answerJson("/upload", {{"code", 1}});
    // A PNG-style header, 70000 zero bytes and a line that looks like a multipart boundary check
    // that NUL bytes and boundary-like text survive the encoding unchanged.
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    picture.append(QByteArray(70'000, '\0'));
    picture.append("\r\n--boundary-lookalike\r\n");
    const QList<HttpFilePart> files = {
        {"header", "header.png", "image/png", picture},
        {"license", "license.jpg", "image/jpeg", QByteArray("JPEG")},
    };
    const HttpFormFields fields = {{"token", "abc"}, {"name", QString::fromUtf8("李四")}};

    QList<QPair<qint64, qint64>> progress;
    const HttpResult result = run([&](HttpClient& http, HttpClient::ResultHandler done) {
        http.postMultipart(server.url("/upload"), fields, files, std::move(done),
                           [&](qint64 sent, qint64 total) { progress.append({sent, total}); });
    });
    EXPECT_TRUE(result.isSuccessStatus());

    const auto request = server.lastRequest("/upload");
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_EQ(request->formValue("token"), "abc");
    EXPECT_EQ(request->formValue("name"), QString::fromUtf8("李四"));
    ASSERT_EQ(request->files.size(), 2);
    for (const HttpFilePart& sent : files) {
        SCOPED_TRACE(sent.name.toStdString());
        auto arrived = std::find_if(request->files.begin(), request->files.end(),
                                    [&](const FakeFile& f) { return f.name == sent.name; });
        ASSERT_NE(arrived, request->files.end());
        EXPECT_EQ(arrived->fileName, sent.fileName);
        EXPECT_EQ(arrived->contentType, sent.mimeType);
        EXPECT_EQ(arrived->data, sent.data);
    }
    // Progress climbs to the whole body; Qt's closing (0, 0) report is not passed on.
    ASSERT_FALSE(progress.isEmpty());
    // Every report carries the same total and the sent count never falls; together with the last
    // check this gives a climb that ends at sent equal to total.
    for (qsizetype i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].second, progress.last().second);
        if (i > 0) {
            EXPECT_GE(progress[i].first, progress[i - 1].first);
        }
    }
    // The total covers the whole multipart body, fields and headers included, so it must exceed
    // the picture alone.
    EXPECT_GT(progress.last().second, picture.size());
    EXPECT_EQ(progress.last().first, progress.last().second);
}

TEST_F(HttpClientTest, TransferTimeOutEndsASlowRequest)
{
    server.answerJson("/slow", {{"code", 1}});
    server.hold("/slow");  // answered only when the server stops
    // The third Options value is 300 here against 60'000 elsewhere; the held answer comes only on
    // stop, so the request must end by the timeout with status 0 and the text "timed out".
    setClient(std::make_shared<HttpClient>(HttpClient::Options{"localhost", bundlePath(), 300}));
    const HttpResult result = get(server.url("/slow"));
    EXPECT_TRUE(result.transportError);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errorText, "timed out");
}

TEST_F(HttpClientTest, ACallbackMayReleaseTheClientWithRequestsStillOpen)
{
    server.answerJson("/fast", {{"code", 1}});
    server.answerJson("/slow", {{"code", 1}});
    server.hold("/slow");
    // After client.reset() below, only the fixture's reference remains, and the fast callback
    // drops it through setClient(nullptr).
    auto client = sharedClient();
    std::weak_ptr<HttpClient> watch = client;
    bool fastDone = false;
    bool slowCalled = false;
    client->get(server.url("/slow"), [&](const HttpResult&) { slowCalled = true; });
    // The slow request is at the server, its answer held back.
    ASSERT_TRUE(waitFor([&] { return server.heldAnswers("/slow") == 1; }));
    client->get(server.url("/fast"), [&](const HttpResult& result) {
        fastDone = true;
        EXPECT_TRUE(result.isSuccessStatus());
        setClient(nullptr);  // the last owner lets go inside the callback
    });
    client.reset();

    ASSERT_TRUE(waitFor([&] { return fastDone; }));
    // watch expiring shows the client was destroyed from inside its own callback while the slow
    // request was still open.
    EXPECT_TRUE(watch.expired());
    // The slow answer goes out to a client that no longer exists: its handler is not called.
    server.release("/slow");
    ASSERT_TRUE(waitFor([&] { return server.heldAnswers("/slow") == 0; }));
    drain();
    // slowCalled staying false after drain shows the late answer was dropped, not merely delayed.
    EXPECT_FALSE(slowCalled);
}

// A handler whose answer waits on the event loop when the client goes is dropped with the
// client, with whatever it holds. Left in the queued event, it would go only when the
// application clears its queue on exit, under a lock that a screen it held takes again as it
// goes (it posts the deletion of its view): the process then hangs at exit.
TEST_F(HttpClientTest, HandlersOfAnswersStillQueuedGoWithTheClient)
{
    // Once held is reset, only the handler's captured copy keeps the int alive, so watch expiring
    // marks the exact moment that handler is destroyed.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool called = false;
    // An invalid URL fails at once: its answer is queued before the call returns.
    client().get("not a url", [held, &called](const HttpResult&) { called = true; });
    held.reset();
    ASSERT_FALSE(watch.expired());
    // The failed answer is still queued here; releasing the client must destroy its handler
    // immediately rather than when the event is eventually processed.
    setClient(nullptr);
    EXPECT_TRUE(watch.expired()) << "the handler went with the client";
    drain();
    EXPECT_FALSE(called);
}

}  // namespace
