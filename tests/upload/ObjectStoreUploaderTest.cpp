/*
 * Runs ObjectStoreUploader::putData against the fixture's FakeObjectStore. Each outcome is checked
 * twice: through the uploader's callbacks, and through the store's record of uploads and stored
 * objects. put() makes a throwaway uploader and gathers its completion and progress callbacks into
 * a shared PutOutcome; putAndWait() also waits until the completion has run. The cases cover a
 * given key, a key chosen by the store, rising progress, refused or unreachable uploads, and
 * callbacks arriving on the main thread when the upload is started from a worker.
 */
#include "platform/core/QtScheduler.h"
#include "platform/net/ObjectStoreUploader.h"
#include "upload/ObjectStoreFixture.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

// Filled only by put()'s callbacks: result stays empty until the completion runs, key is the key
// passed to it, and progress keeps every (key, fraction) report in order.
struct PutOutcome {
    std::optional<ObjectStoreResult> result;
    QString key;
    QList<QPair<QString, double>> progress;
};

}  // namespace

class ObjectStoreUploaderTest : public ObjectStoreFixture {
protected:
    std::shared_ptr<PutOutcome> put(const QByteArray& data, const std::optional<QString>& key,
                                    const QString& token, const QString& url = {})
    {
        // The outcome is shared with the callbacks, so it outlives both this call and the
        // temporary uploader, which ends with the statement.
        auto outcome = std::make_shared<PutOutcome>();
        // An empty url means the store's own upload URL.
        ObjectStoreUploader(url.isEmpty() ? store().uploadUrl() : url)
            .putData(
                data, key, token,
                [outcome](const QString& k, const ObjectStoreResult& r) {
                    outcome->key = k;
                    outcome->result = r;
                },
                [outcome](const QString& k, double f) { outcome->progress.append({k, f}); });
        return outcome;
    }

    std::shared_ptr<PutOutcome> putAndWait(const QByteArray& data, const std::optional<QString>& key,
                                           const QString& token, const QString& url = {})
    {
        auto outcome = put(data, key, token, url);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; callers check result themselves.
        EXPECT_TRUE(waitFor([&] { return outcome->result.has_value(); }));
        return outcome;
    }
};

TEST_F(ObjectStoreUploaderTest, StoresTheBytesUnderTheGivenKeyWithTheToken)
{
    const QByteArray data = encoded(picture(40, 30), "JPEG");
    auto outcome = putAndWait(data, QString("2024-05-06_abcdEFGH.png"), "tok");

    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->status, 200);
    EXPECT_TRUE(outcome->result->isStored());
    EXPECT_EQ(outcome->result->storedKey(), "2024-05-06_abcdEFGH.png");
    EXPECT_EQ(outcome->key, "2024-05-06_abcdEFGH.png");
    // answer holds the store's reply, which for a stored upload carries a "hash" entry.
    EXPECT_TRUE(outcome->result->answer->contains("hash"));

    const auto uploads = store().uploads();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].token, "tok");
    EXPECT_EQ(uploads[0].key, QString("2024-05-06_abcdEFGH.png"));
    EXPECT_EQ(uploads[0].data, data);
    EXPECT_EQ(store().stored("2024-05-06_abcdEFGH.png"), data);
}

TEST_F(ObjectStoreUploaderTest, WithoutAKeyTheStoreChoosesOne)
{
    const QByteArray data = encoded(picture(5, 5));
    auto outcome = putAndWait(data, std::nullopt, "tok");

    ASSERT_TRUE(outcome->result && outcome->result->isStored());
    const auto uploads = store().uploads();
    ASSERT_EQ(uploads.size(), 1);
    // With no key given, no key field travels to the store, and the completion's key stays empty.
    EXPECT_FALSE(uploads[0].key.has_value()) << "a key field was sent";
    const QString chosen = outcome->result->storedKey();
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(store().stored(chosen), data);
    EXPECT_TRUE(outcome->key.isEmpty());
}

TEST_F(ObjectStoreUploaderTest, ProgressRisesToOneUnderTheKey)
{
    // Half a mebibyte of bytes following the pattern i * 7.
    QByteArray data(512 * 1024, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    auto outcome = putAndWait(data, QString("k.png"), "tok");

    ASSERT_TRUE(outcome->result && outcome->result->isStored());
    ASSERT_FALSE(outcome->progress.isEmpty());
    for (qsizetype i = 0; i < outcome->progress.size(); ++i) {
        EXPECT_EQ(outcome->progress[i].first, "k.png");
        EXPECT_GE(outcome->progress[i].second, 0.0);
        EXPECT_LE(outcome->progress[i].second, 1.0);
        if (i > 0) {
            // Each report must be no less than the one before it, and the last must be exactly
            // 1.0.
            EXPECT_GE(outcome->progress[i].second, outcome->progress[i - 1].second);
        }
    }
    EXPECT_DOUBLE_EQ(outcome->progress.last().second, 1.0);
}

TEST_F(ObjectStoreUploaderTest, RefusalsAndFailuresAreNotStored)
{
    // Only "good" is accepted from here on, so "bad" is refused by the store with a 401 and a
    // reply.
    store().setAcceptedToken("good");
    struct Case {
        const char* name;
        QString token;
        bool stopStore;
        int status;
        bool answer;
        int requests;  // uploads the store saw
    };
    // An empty token never reaches the store (no request, status 0), and neither does an upload to
    // a stopped store. The stopped-store case comes last because the store stays stopped
    // afterwards.
    const Case cases[] = {
        {"bad token", "bad", false, 401, true, 1},
        {"empty token", "", false, 0, false, 0},
        {"store unreachable", "good", true, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uploads are counted from before each case, since the store's list keeps the earlier
        // ones.
        const int before = int(store().uploads().size());
        if (c.stopStore)
            store().stop();
        auto outcome = put("bytes", QString("k.png"), c.token);
        // Checked before waiting: even failures decided without any request complete later, not
        // inside putData.
        EXPECT_FALSE(outcome->result.has_value()) << "the completion ran inside the call";
        ASSERT_TRUE(waitFor([&] { return outcome->result.has_value(); }));

        EXPECT_EQ(outcome->result->status, c.status);
        EXPECT_EQ(outcome->result->answer.has_value(), c.answer);
        EXPECT_FALSE(outcome->result->isStored());
        EXPECT_TRUE(outcome->result->storedKey().isEmpty());
        EXPECT_FALSE(outcome->result->errorText.isEmpty());
        EXPECT_EQ(int(store().uploads().size()) - before, c.requests);
        EXPECT_FALSE(store().stored("k.png").has_value());
    }
}

TEST_F(ObjectStoreUploaderTest, AnUploadFromAWorkerIsAnsweredOnTheMainThread)
{
    auto workers = std::make_shared<QtScheduler>();
    QThread* mainThread = QCoreApplication::instance()->thread();
    const QByteArray data = encoded(picture(8, 8));
    // asked is atomic because the worker writes it while the main thread reads it. The other flags
    // are written only by the callbacks, which must run on the main thread.
    std::atomic<bool> asked{false};
    bool afterCall = false;
    bool onMain = true;
    int progressCalls = 0;
    std::optional<ObjectStoreResult> result;
    workers->background([&] {
        // The uploader itself goes with the worker's call; the upload does not need it.
        ObjectStoreUploader(store().uploadUrl())
            .putData(
                data, QString("w.png"), "tok",
                [&](const QString&, const ObjectStoreResult& r) {
                    // &= keeps onMain false once any callback has run elsewhere.
                    onMain &= QThread::currentThread() == mainThread;
                    // asked is set only after putData returns on the worker, so true here proves
                    // the completion ran after that call.
                    afterCall = asked.load();
                    result = r;
                },
                [&](const QString&, double) {
                    onMain &= QThread::currentThread() == mainThread;
                    ++progressCalls;
                });
        asked = true;
    });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(result->isStored());
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(afterCall);
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(store().stored("w.png"), data);
}
