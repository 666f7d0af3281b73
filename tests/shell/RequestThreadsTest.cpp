/*
 * Sends requests from QtScheduler background workers, both through ApiRequest and through GetUrl
 * plus GetData, against the test server, and checks three things. The answers are delivered on the
 * main thread, never inside the sending call. Each request reaches the server once, with a valid
 * signature. The fixture shares one scheduler and one canned answer between both tests, and the
 * second test lets four workers send at once behind a latch.
 */
#include "platform/core/QtScheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/GetData.h"
#include "shell/GetUrl.h"
#include "support/ApiTest.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <latch>
#include <numeric>

// Screens hand some requests over from background workers; the answers must still come back
// on the main thread, each once.
class RequestThreadsTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // Real workers, as in the application.
        environment().scheduler = workers;
        // Lets at least kWorkers tasks run at the same time; the second test's latch holds each
        // worker until all kWorkers have arrived.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(kWorkers, QThreadPool::globalInstance()->maxThreadCount()));
        // With this on, a request whose signature does not check out is refused, so a wrong
        // signature shows up as a failure.
        server().setRejectBadSignatures(true);
        server().answerJson(path("v3/mission/get_detail"), {{"status", "true"}, {"msg", "ok"}});
        // The session token that the first test expects to find on exactly one of its two
        // requests.
        env::defaults().set("KTOKEN", "tok-7");
    }

    static bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

    static constexpr int kWorkers = 4;
    std::shared_ptr<QtScheduler> workers = std::make_shared<QtScheduler>();
};

TEST_F(RequestThreadsTest, AWorkersSignedRequestsAreAnsweredOnTheMainThread)
{
    // handedOver is written by the worker and read in the answer callback, so it is atomic; the
    // other fields are written only by the callback.
    struct Outcome {
        std::atomic<bool> handedOver{false};
        bool answered = false;
        bool onMain = false;
        bool afterHandOver = false;
    };
    Outcome viaApiRequest, viaGetData;
    auto record = [](Outcome& outcome) {
        // Captures the Outcome by reference; both Outcomes live on the test's stack until waitFor
        // has seen both answers.
        return [&outcome](const QJsonObject& answer) {
            outcome.onMain = onMainThread();
            // True only if the answer came after the worker had returned from the sending call and
            // set handedOver, that is, not synchronously on the worker.
            outcome.afterHandOver = outcome.handedOver.load();
            outcome.answered = ApiResponse::isSuccess(answer);
        };
    };
    workers->background([&] {
        // Session parameters from ApiRequest, with this request's own mission id added.
        QVariantMap params = ApiRequest::sessionParams();
        params.insert("mission_id", 11);
        ApiRequest::get(ApiRequest::baseUrl(), "v3/mission/get_detail", params, record(viaApiRequest),
                        [](const HttpError&) { ADD_FAILURE(); });
        viaApiRequest.handedOver = true;

        QVariantMap own{{"mission_id", 12}};
        // The hand-signed path: only the request's own parameters are signed into the URL, with no
        // session parameters added.
        const QString url = GetUrl().getRequestWithUrL(ApiRequest::baseUrl() + "v3/mission/get_detail", &own);
        GetData::requestURL(url, "GET", {}, {}, record(viaGetData), [](const HttpError&) { ADD_FAILURE(); });
        viaGetData.handedOver = true;
    });
    ASSERT_TRUE(waitFor([&] { return viaApiRequest.answered && viaGetData.answered; }));
    for (const Outcome* outcome : {&viaApiRequest, &viaGetData}) {
        EXPECT_TRUE(outcome->onMain);
        EXPECT_TRUE(outcome->afterHandOver);
    }

    // The two requests may reach the server in either order, so the mission ids are sorted before
    // they are compared.
    const auto requests = server().requests(path("v3/mission/get_detail"));
    ASSERT_EQ(requests.size(), 2);
    QStringList missions;
    for (const auto& request : requests) {
        EXPECT_TRUE(request.signatureValid) << request.rawQuery.toStdString();
        missions << request.queryValue("mission_id");
    }
    missions.sort();
    EXPECT_EQ(missions, (QStringList{"11", "12"}));
    // Joining both token values gives tok-7 in either order only if one request carries the token
    // and the other carries none.
    EXPECT_EQ(requests[0].queryValue("token") + requests[1].queryValue("token"), "tok-7");
}

TEST_F(RequestThreadsTest, AHundredRequestsFromFourWorkersArriveEachOnce)
{
    constexpr int kEach = 25;
    constexpr int kTotal = kWorkers * kEach;
    // Keyed by the request number n from 0 to kTotal-1, so a duplicate answer shows up as a count
    // of 2.
    QHash<int, int> answers;  // request number -> answers; touched on the main thread only
    bool offMain = false;
    std::latch together(kWorkers);
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers->background([&, worker] {
            together.arrive_and_wait();  // all four send at the same time
            for (int i = 0; i < kEach; ++i) {
                const int n = worker * kEach + i;
                // Captures answers and offMain by reference; any call that does not run on the
                // main thread sets offMain for good.
                auto success = [&, n](const QJsonObject&) {
                    offMain |= !onMainThread();
                    ++answers[n];
                };
                auto failure = [n](const HttpError& error) {
                    ADD_FAILURE() << n << ": " << error.message.toStdString();
                };
                // Half through the request pattern, half signed by hand, as the screens do.
                QVariantMap params{{"n", n}};
                // Even n go through ApiRequest and odd n are signed by hand, so each path sends 50
                // of the 100 requests.
                if (n % 2 == 0) {
                    ApiRequest::get(ApiRequest::baseUrl(), "v3/mission/get_detail", params, success, failure);
                } else {
                    const QString url = GetUrl().getRequestWithUrL(ApiRequest::baseUrl() + "v3/mission/get_detail", &params);
                    GetData::requestURL(url, "GET", {}, {}, success, failure);
                }
            }
        });
    }
    // Waits for 100 distinct numbers to be answered, with a longer limit than the default.
    ASSERT_TRUE(waitFor([&] { return answers.size() == kTotal; }, 60'000)) << answers.size();
    // Drains afterwards, so that a second answer still queued for some n is counted before the
    // once-only check.
    drain();
    EXPECT_FALSE(offMain);
    for (int n = 0; n < kTotal; ++n)
        EXPECT_EQ(answers.value(n), 1) << n;

    QList<int> arrived;
    for (const auto& request : server().requests(path("v3/mission/get_detail"))) {
        EXPECT_TRUE(request.signatureValid);
        arrived << request.queryValue("n").toInt();
    }
    // The server's arrival order is not fixed; once sorted, the numbers must be exactly 0 to 99,
    // each once.
    std::sort(arrived.begin(), arrived.end());
    QList<int> expected(kTotal);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(arrived, expected);
}
