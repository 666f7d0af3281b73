/*
 * Tests UploadImageTool against the fake token server and object store that ObjectStoreFixture
 * provides. Each test arranges server answers or store failures, calls uploadImage or
 * uploadImages, and waits with waitFor until a callback ends the run. It then checks the recorded
 * token requests, the stored uploads and what the callbacks reported. The cases cover key format,
 * JPEG encoding, the saved token and its timestamp, one token per picture, stopping at the first
 * failure, concurrent sequences, an empty list, log contents and which thread the callbacks run
 * on.
 */
#include "platform/core/QtScheduler.h"
#include "platform/core/UserDefaults.h"
#include "shell/ServerTimeOffset.h"
#include "shell/UploadImageTool.h"
#include "upload/ObjectStoreFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThread>

namespace {

// The token endpoint as a QString, passed to path() both to script answers and to look up recorded
// requests.
const QString kTokenApiPath = QString::fromLatin1(UploadImageTool::kTokenPath);

// What one multi-picture upload reported.
struct SequenceOutcome {
    QList<float> progress;
    std::optional<QStringList> keys;
    int failures = 0;
    // Keys is optional so that a successful empty list, which yields an empty QStringList, still
    // counts as ended, while a run still in flight does not.
    bool ended() const { return keys.has_value() || failures > 0; }
};

bool isUploadKey(const QString& key)
{
    // Date, underscore, eight alphanumerics, then ".png": 10 + 1 + 8 + 4 = 23 characters, the
    // length checked in the three-picture test.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_[A-Za-z0-9]{8}\\.png$"));
    return pattern.match(key).hasMatch();
}

}  // namespace

class UploadImageToolTest : public ObjectStoreFixture {
protected:
    void SetUp() override
    {
        ObjectStoreFixture::SetUp();
        // The session token saved here is expected back as the "token" query value of each token
        // request.
        environment().defaults->set("KTOKEN", "session-token");
        // Standing answer for every test; the one-shot answers queued later are served before it,
        // as the three-picture test's t1, t2, t3 order shows.
        answerToken("up-token");
    }

    void answerToken(const QString& token)
    {
        server().answerJson(path(kTokenApiPath), {{"status", "true"}, {"uptoken", token}});
    }

    std::shared_ptr<SequenceOutcome> uploadImages(const QList<QImage>& images)
    {
        // Callbacks can fire after uploadImages returns, so they share the outcome through a
        // shared_ptr captured by value rather than referring to a stack variable.
        auto outcome = std::make_shared<SequenceOutcome>();
        UploadImageTool::uploadImages(
            images, [outcome](float fraction) { outcome->progress.append(fraction); },
            [outcome](const QStringList& keys) { outcome->keys = keys; },
            [outcome] { ++outcome->failures; });
        return outcome;
    }

    // The pictures stored by the uploads the store accepted, in the order they arrived.
    QList<QSize> storedSizes()
    {
        QList<QSize> sizes;
        for (const FakeUpload& upload : store().uploads()) {
            // The store also records refused uploads, so only status 200 entries count as stored
            // pictures.
            if (upload.status == 200)
                sizes.append(decodedSize(upload.data));
        }
        return sizes;
    }
};

TEST_F(UploadImageToolTest, OnePictureIsStoredAsJpegUnderADatedKeyWithAFreshToken)
{
    // A server offset of -3 seconds; the saved uptokenTimestamp is expected to be clock().now() -
    // 3.
    ASSERT_TRUE(ServerTimeOffset::write(-3));
    const QImage image = picture(64, 48);

    auto outcome = uploadImages({image});
    EXPECT_FALSE(outcome->ended()) << "callbacks must not run inside the call";
    ASSERT_TRUE(waitFor([&] { return outcome->ended(); }));

    // The token came from the default base URL, signed, with the session token.
    const auto tokenRequests = server().requests(path(kTokenApiPath));
    ASSERT_EQ(tokenRequests.size(), 1);
    EXPECT_EQ(tokenRequests[0].method, "GET");
    EXPECT_TRUE(tokenRequests[0].signatureValid);
    EXPECT_EQ(tokenRequests[0].queryValue("token"), "session-token");

    // The store got JPEG bytes of the picture, under a key of today's date, with that token.
    const auto uploads = store().uploads();
    ASSERT_EQ(uploads.size(), 1);
    const FakeUpload& upload = uploads[0];
    EXPECT_EQ(upload.token, "up-token");
    ASSERT_TRUE(upload.key.has_value());
    EXPECT_TRUE(isUploadKey(*upload.key)) << upload.key->toStdString();
    // The fixture clock gives seconds, so it is scaled to milliseconds to get today's date.
    const QString today = QDateTime::fromMSecsSinceEpoch(qint64(clock().now() * 1000)).toString("yyyy-MM-dd");
    EXPECT_TRUE(upload.key->startsWith(today + "_"));
    EXPECT_TRUE(upload.data.startsWith("\xFF\xD8")) << "not JPEG";
    EXPECT_EQ(decodedSize(upload.data), image.size());
    // Smaller than a default-quality JPEG of the same image, which is how the test tells a reduced
    // quality was used.
    EXPECT_LT(upload.data.size(), encoded(image, "JPEG").size()) << "not the lowest quality";

    EXPECT_EQ(outcome->progress, QList<float>{1.0f});
    EXPECT_EQ(outcome->keys, QStringList{*upload.key});
    EXPECT_EQ(outcome->failures, 0);

    // The token and the server's time of its arrival are kept.
    EXPECT_EQ(environment().defaults->string("uptoken"), "up-token");
    // "%.0f" renders whole seconds with no decimal part, e.g. 1000.0 - 3 becomes "997".
    EXPECT_EQ(environment().defaults->string("uptokenTimestamp"),
              QString::asprintf("%.0f", clock().now() - 3));
}

TEST_F(UploadImageToolTest, OnePictureReportsItsBytesTravellingUnderItsKey)
{
    QList<QPair<QString, float>> progress;
    std::optional<QString> stored;
    int failures = 0;
    UploadImageTool::uploadImage(
        picture(300, 200), [&](const QString& key, float fraction) { progress.append({key, fraction}); },
        [&](const QString& key) { stored = key; }, [&] { ++failures; });
    ASSERT_TRUE(waitFor([&] { return stored || failures; }));

    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(store().uploads().size(), 1);
    EXPECT_EQ(*stored, store().uploads()[0].key.value_or(""));
    ASSERT_FALSE(progress.isEmpty());
    // Every progress report names the stored key, and fractions never go down.
    for (qsizetype i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].first, *stored);
        if (i > 0) {
            EXPECT_GE(progress[i].second, progress[i - 1].second);
        }
    }
    EXPECT_FLOAT_EQ(progress.last().second, 1.0f);
}

TEST_F(UploadImageToolTest, ThreePicturesEachWithItsOwnTokenAndKeyInOrder)
{
    // Three one-shot answers, consumed in order, one token fetch per picture.
    server().answerOnce(path(kTokenApiPath), FakeResponse::json({{"status", "true"}, {"uptoken", "t1"}}));
    server().answerOnce(path(kTokenApiPath), FakeResponse::json({{"status", "true"}, {"uptoken", "t2"}}));
    server().answerOnce(path(kTokenApiPath), FakeResponse::json({{"status", "true"}, {"uptoken", "t3"}}));
    const QList<QImage> images{picture(30, 10), picture(20, 20), picture(10, 30)};

    auto outcome = uploadImages(images);
    ASSERT_TRUE(waitFor([&] { return outcome->ended(); }));

    ASSERT_TRUE(outcome->keys.has_value());
    EXPECT_EQ(outcome->failures, 0);
    EXPECT_EQ(server().requestCount(path(kTokenApiPath)), 3);
    const auto uploads = store().uploads();
    ASSERT_EQ(uploads.size(), 3);
    QStringList tokens, keys;
    for (const FakeUpload& upload : uploads) {
        tokens << upload.token;
        keys << upload.key.value_or("");
    }
    EXPECT_EQ(tokens, (QStringList{"t1", "t2", "t3"}));
    EXPECT_EQ(*outcome->keys, keys);
    EXPECT_EQ(storedSizes(), (QList<QSize>{{30, 10}, {20, 20}, {10, 30}}));

    // Same day, same length; only the random part differs.
    for (const QString& key : keys) {
        EXPECT_TRUE(isUploadKey(key)) << key.toStdString();
        EXPECT_EQ(key.size(), 23);
        // The first 11 characters are the date and underscore, shared by pictures uploaded on the
        // same day.
        EXPECT_EQ(key.left(11), keys[0].left(11));
    }
    // Three distinct keys means the random parts differ.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 3);

    const float third = 1.0f / 3.0f;
    // Exact float equality, so the expected values are built by repeated float addition of a
    // third, not by dividing i by 3.
    EXPECT_EQ(outcome->progress, (QList<float>{third, third + third, third + third + third}));
}

TEST_F(UploadImageToolTest, TheFirstFailureEndsTheSequence)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;  // makes the second picture fail
        bool nullSecondPicture;
        // Expected token requests and store uploads for the three-picture run in this case.
        int tokenRequests;
        int uploads;
    };
    const Case cases[] = {
        {"store refuses the token", [this] { store().failUpload(2, 401); }, false, 2, 2},
        {"store fails", [this] { store().failUpload(2, 500); }, false, 2, 2},
        {"stored without a key",
         [this] { store().scriptUpload(2, FakeResponse::json({{"hash", "h"}})); }, false, 2, 2},
        {"answer is not JSON",
         [this] { store().scriptUpload(2, FakeResponse::raw("ok", "text/plain")); }, false, 2, 2},
        {"token request fails",
         [this] {
             // This first answer has no "status" field yet still leads to one upload, which is why
             // this case expects one upload but two token requests.
             server().answerOnce(path(kTokenApiPath), FakeResponse::json({{"uptoken", "t1"}}));
             server().answerOnce(path(kTokenApiPath), FakeResponse::raw("<html>busy</html>", "text/html", 503));
         },
         false, 2, 1},
        {"picture cannot be encoded", [] {}, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Server requests and answers pile up across cases, so both are cleared and the default
        // token answer is restored.
        server().clearRequests();
        server().clearAnswers();
        answerToken("up-token");
        // The store keeps uploads across cases, so only the increase is compared.
        const int uploadsBefore = int(store().uploads().size());
        c.arrange();

        auto outcome = uploadImages({picture(8, 8), c.nullSecondPicture ? QImage() : picture(9, 9), picture(10, 10)});
        ASSERT_TRUE(waitFor([&] { return outcome->ended(); }));
        // Running pending work after the failure would expose a third picture if the sequence
        // wrongly went on.
        drain();  // a third picture would start here

        EXPECT_EQ(outcome->failures, 1);
        EXPECT_FALSE(outcome->keys.has_value());
        // Only the first picture completes, so progress stops at one third.
        EXPECT_EQ(outcome->progress, QList<float>{1.0f / 3.0f});
        EXPECT_EQ(server().requestCount(path(kTokenApiPath)), c.tokenRequests);
        EXPECT_EQ(int(store().uploads().size()) - uploadsBefore, c.uploads);
    }
}

TEST_F(UploadImageToolTest, AnAnswerWithoutATokenFailsWithoutReachingTheStore)
{
    // A stale token is preset; after the failure it is expected to be removed while
    // uptokenTimestamp remains.
    environment().defaults->set("uptoken", "stale");
    server().answerJson(path(kTokenApiPath), {{"status", "true"}});

    int failures = 0;
    bool succeeded = false;
    // An empty progress callback is passed to check the tool copes without one.
    UploadImageTool::uploadImage(picture(4, 4), {}, [&](const QString&) { succeeded = true; }, [&] { ++failures; });
    ASSERT_TRUE(waitFor([&] { return failures > 0 || succeeded; }));
    drain();

    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(store().uploads().isEmpty());
    EXPECT_FALSE(environment().defaults->contains("uptoken"));
    EXPECT_TRUE(environment().defaults->contains("uptokenTimestamp"));
}

TEST_F(UploadImageToolTest, TwoSequencesAtOnceKeepTheirOwnCallbacks)
{
    auto first = uploadImages({picture(11, 11), picture(12, 12)});
    auto second = uploadImages({picture(21, 21), picture(22, 22), picture(23, 23)});
    ASSERT_TRUE(waitFor([&] { return first->ended() && second->ended(); }, 10000));

    ASSERT_TRUE(first->keys && second->keys);
    EXPECT_EQ(first->failures + second->failures, 0);
    EXPECT_EQ(first->progress, (QList<float>{0.5f, 1.0f}));
    const float third = 1.0f / 3.0f;
    EXPECT_EQ(second->progress, (QList<float>{third, third + third, third + third + third}));
    ASSERT_EQ(first->keys->size(), 2);
    ASSERT_EQ(second->keys->size(), 3);

    // Each sequence's keys are its own pictures, in its own order.
    auto sizeOf = [&](const QString& key) { return decodedSize(store().stored(key).value_or(QByteArray())); };
    EXPECT_EQ(sizeOf(first->keys->at(0)), QSize(11, 11));
    EXPECT_EQ(sizeOf(first->keys->at(1)), QSize(12, 12));
    EXPECT_EQ(sizeOf(second->keys->at(0)), QSize(21, 21));
    EXPECT_EQ(sizeOf(second->keys->at(1)), QSize(22, 22));
    EXPECT_EQ(sizeOf(second->keys->at(2)), QSize(23, 23));
    // Two plus three pictures, one token request each.
    EXPECT_EQ(server().requestCount(path(kTokenApiPath)), 5);
}

TEST_F(UploadImageToolTest, AnEmptyListSucceedsWithNoKeysAndNoRequests)
{
    auto outcome = uploadImages({});
    // Even with nothing to upload, completion is asynchronous.
    EXPECT_FALSE(outcome->ended()) << "callbacks must not run inside the call";
    ASSERT_TRUE(waitFor([&] { return outcome->ended(); }));
    EXPECT_EQ(outcome->keys, QStringList{});
    EXPECT_TRUE(outcome->progress.isEmpty());
    EXPECT_EQ(outcome->failures, 0);
    EXPECT_EQ(server().requestCount(), 0);
    EXPECT_TRUE(store().uploads().isEmpty());
}

TEST_F(UploadImageToolTest, RandomPartUsesOnlyTheAlphabet)
{
    EXPECT_TRUE(UploadImageTool::randomStringWithLength(0).isEmpty());
    // Every character of the alphabet turns up, and nothing else, over enough draws.
    const QString drawn = UploadImageTool::randomStringWithLength(5000);
    ASSERT_EQ(drawn.size(), 5000);
    QSet<QChar> seen(drawn.begin(), drawn.end());
    const QString alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    EXPECT_EQ(seen, QSet<QChar>(alphabet.begin(), alphabet.end()));
}

TEST_F(UploadImageToolTest, NeitherTokensNorUrlsReachTheLog)
{
    // Enables every quillora category so that debug lines are captured too.
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.*=true"));
    LogCapture log;
    // The first run fails at the store with 401; the second fails by having the token request
    // dropped.
    store().failUpload(1, 401);

    int failures = 0;
    UploadImageTool::uploadImage(picture(4, 4), {}, {}, [&] { ++failures; });
    ASSERT_TRUE(waitFor([&] { return failures > 0; }));
    server().answer(path(kTokenApiPath), FakeResponse::dropped());
    UploadImageTool::uploadImage(picture(4, 4), {}, {}, [&] { ++failures; });
    ASSERT_TRUE(waitFor([&] { return failures > 1; }));
    drain();
    // Restores the default filter rules so later tests log as usual.
    QLoggingCategory::setFilterRules(QString());

    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("up-token")) << line.toStdString();
        EXPECT_FALSE(line.contains("session-token")) << line.toStdString();
        // The fake servers' port numbers must not appear, which rules out logging their URLs.
        EXPECT_FALSE(line.contains(QString::number(store().port()))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::number(server().port()))) << line.toStdString();
    }
}

TEST_F(UploadImageToolTest, WithTheApplicationsSchedulerCallbacksStillRunOnTheMainThread)
{
    // A real thread encodes, as in the application; the upload must still start from, and
    // report on, the main thread.
    environment().scheduler = std::make_shared<QtScheduler>();
    QThread* mainThread = QCoreApplication::instance()->thread();
    bool offMain = false;
    auto outcome = std::make_shared<SequenceOutcome>();
    UploadImageTool::uploadImages(
        {picture(640, 480), picture(320, 240)},
        [&, outcome](float fraction) {
            // Accumulated with |= so a single off-thread call is remembered.
            offMain |= QThread::currentThread() != mainThread;
            outcome->progress.append(fraction);
        },
        [&, outcome](const QStringList& keys) {
            offMain |= QThread::currentThread() != mainThread;
            outcome->keys = keys;
        },
        [&, outcome] { ++outcome->failures; });
    ASSERT_TRUE(waitFor([&] { return outcome->ended(); }, 10000));
    EXPECT_FALSE(offMain);
    ASSERT_TRUE(outcome->keys.has_value());
    // Stored order still matches the input order when encoding runs on another thread.
    EXPECT_EQ(storedSizes(), (QList<QSize>{{640, 480}, {320, 240}}));
}
