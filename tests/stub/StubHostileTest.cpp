/*
 * Tests StubHostile, which turns stub answers into broken ones. It checks that one seed gives the
 * same answers for each path, and how often each kind of fault comes over many requests. It checks
 * which hostile contents show up in mutated JSON and which kinds of broken picture it makes. Last,
 * it checks the client's side: a hostile stub is started and asked through ApiRequest. The wire
 * fixture finds a seed offline by computing StubHostile(seed).api on the stub's real answer. It
 * then starts a stub with that seed, whose first answer on the path must match the prediction.
 */
#include "StubClientTest.h"

#include "StubHostile.h"
#include "StubRandom.h"
#include "StubStore.h"
#include "platform/core/Environment.h"
#include "platform/net/HttpClient.h"
#include "shell/ApiRequest.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <optional>

// The hostile stub: every answer of the local stub mutated the way a broken or hostile server
// answers, the same way for the same seed.
namespace {

using Answer = StubHostile::Answer;

// Method and path together form the key that StubHostile counts requests by; StubRandom::key also
// takes it.
const QString kUser = QStringLiteral("GET /index.php/v3/vkt/api/user");

QJsonObject sampleAnswer()
{
    // Ten rows whose ids and amounts are strings and whose pic_url is a comma-separated list, so
    // the mutations have lists and text fields to work on.
    QJsonArray rows;
    for (int i = 0; i < 10; ++i)
        rows.append(QJsonObject{{"mission_id", QString::number(5001 + i)},
                                {"mission_describe", "帮忙取快递"},
                                {"money", "12.50"},
                                {"pic_url", "sample_photo_1.png,sample_photo_2.png"}});
    return {{"status", "true"}, {"msg", ""}, {"is_login", 1}, {"qiniu_url", "http://localhost:8081/"}, {"data", rows}};
}

// What became of one answer.
enum class Outcome { Unchanged, Mutated, NotAnObject, Empty, Dropped, ErrorStatus };

// The order of the checks decides the kind. A dropped answer counts as Dropped whatever its status
// or body. A 200 answer whose body parses to an array, such as "[]", counts as NotAnObject.
Outcome outcomeOf(const Answer& answer, const QByteArray& real)
{
    if (answer.drop != Answer::Drop::None)
        return Outcome::Dropped;
    if (answer.status != 200)
        return Outcome::ErrorStatus;
    if (answer.body.isEmpty())
        return Outcome::Empty;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Outcome::NotAnObject;
    // The real answer is compared byte for byte, so an untouched answer must equal the compact
    // serialisation of the original object.
    return answer.body == real ? Outcome::Unchanged : Outcome::Mutated;
}

}  // namespace

TEST(StubHostileTest, TheSameSeedAnswersEachPathsRequestsTheSameWayWhateverElseIsAsked)
{
    const QJsonObject answer = sampleAnswer();
    StubHostile first(7);
    StubHostile second(7);
    StubHostile other(8);
    bool differs = false;
    // 50 rounds. In each, the second stub is first asked about another path, and its answers on
    // kUser must still match the first stub's.
    for (int i = 0; i < 50; ++i) {
        // The second stub is asked about another path in between: each path keeps its own count.
        second.api(QStringLiteral("GET /index.php/v3/msg/get_private_msg"), answer);
        const Answer a = first.api(kUser, answer);
        const Answer b = second.api(kUser, answer);
        EXPECT_EQ(a.body, b.body) << i;
        EXPECT_EQ(a.status, b.status) << i;
        EXPECT_EQ(a.delayMs, b.delayMs) << i;
        EXPECT_EQ(a.drop, b.drop) << i;
        // Once a difference is found, the || stops asking the other stub; one differing round is
        // enough.
        differs = differs || other.api(kUser, answer).body != a.body;
    }
    EXPECT_TRUE(differs) << "another seed, another run";
}

TEST(StubHostileTest, MostAnswersStayUsableAndEveryKindOfFaultComes)
{
    const QJsonObject answer = sampleAnswer();
    const QByteArray real = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    StubHostile hostile(1);
    QHash<Outcome, int> counts;
    int slow = 0;
    // With 2000 requests, the thresholds are: over 1500 answers still objects, over 800 untouched,
    // over 20 of each fault kind, and between 100 and 500 slow ones, both bounds excluded.
    constexpr int kRequests = 2000;
    for (int i = 0; i < kRequests; ++i) {
        const Answer a = hostile.api(kUser, answer);
        ++counts[outcomeOf(a, real)];
        EXPECT_GE(a.delayMs, 0);
        EXPECT_LE(a.delayMs, StubHostile::kLongestDelayMs);
        slow += a.delayMs > 0;
    }
    const int objects = counts[Outcome::Unchanged] + counts[Outcome::Mutated];
    EXPECT_GT(objects, kRequests * 3 / 4) << "most answers are still JSON objects";
    EXPECT_GT(counts[Outcome::Unchanged], kRequests * 2 / 5) << "and many are untouched, so walks reach deep screens";
    // Unchanged is left out here because it has its own, higher bound above.
    for (Outcome kind : {Outcome::Mutated, Outcome::NotAnObject, Outcome::Empty, Outcome::Dropped, Outcome::ErrorStatus})
        EXPECT_GT(counts[kind], kRequests / 100) << int(kind);
    EXPECT_GT(slow, kRequests / 20);
    EXPECT_LT(slow, kRequests / 4);
}

TEST(StubHostileTest, MutatedAnswersCarryWhatAHostileServerSends)
{
    const QJsonObject answer = sampleAnswer();
    // What the mutations are meant to bring, each found in the text of some answer.
    const std::pair<const char*, std::function<bool(const QByteArray&, const QJsonObject&)>> wanted[] = {
        {"a number past 64 bits", [](const QByteArray& body, const QJsonObject&) { return body.contains(":9223372036854775808"); }},
        {"1e300", [](const QByteArray& body, const QJsonObject&) { return body.contains(":1e300"); }},
        {"markup", [](const QByteArray& body, const QJsonObject&) { return body.contains("<font color="); }},
        {"a local file in markup", [](const QByteArray& body, const QJsonObject&) { return body.contains("file:///etc/passwd"); }},
        {"a null", [](const QByteArray& body, const QJsonObject&) { return body.contains(":null"); }},
        {"a missing status", [](const QByteArray&, const QJsonObject& o) { return !o.contains("status"); }},
        {"a data that is no list", [](const QByteArray&, const QJsonObject& o) { return o.contains("data") && !o.value("data").isArray(); }},
        {"a list of 10,000",
         [](const QByteArray&, const QJsonObject& o) {
             // Only a list of exactly kListLength rows counts.
             return o.value("data").toArray().size() == StubHostile::kListLength;
         }},
        {"a text of 100,000",
         [](const QByteArray&, const QJsonObject& o) {
             // A long text counts in any field of any row, or in msg.
             for (const QJsonValue& row : o.value("data").toArray())
                 for (const QJsonValue& field : row.toObject())
                     if (field.toString().size() >= StubHostile::kTextLength)
                         return true;
             return o.value("msg").toString().size() >= StubHostile::kTextLength;
         }},
    };
    QSet<QString> found;
    // Each n seeds its own StubRandom keyed with the same path. The loop stops early once every
    // wanted kind has matched, or after 3000 bodies.
    for (quint64 n = 0; n < 3000 && found.size() < int(std::size(wanted)); ++n) {
        StubRandom random(StubRandom::key(3, kUser, n));
        const QByteArray body = StubHostile::mutatedJson(answer, random);
        // 2 << 20 is 2,097,152 bytes, twice the mebibyte limit named in the message.
        EXPECT_LT(body.size(), 2 << 20) << "an answer stays near the client's limit of a mebibyte";
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        for (const auto& [name, matches] : wanted)
            if (matches(body, object))
                found << name;
    }
    for (const auto& [name, matches] : wanted)
        EXPECT_TRUE(found.contains(name)) << name;
}

TEST(StubHostileTest, PicturesComeBrokenHugeOrNotAtAll)
{
    // A 64 x 48 picture, so a reader that reports exactly this size shows the picture's header
    // came through.
    QImage sample(64, 48, QImage::Format_RGB32);
    sample.fill(Qt::blue);
    const QByteArray bytes = StubStore::encoded(sample, "PNG");

    StubHostile hostile(5);
    QSet<QString> found;
    for (int i = 0; i < 500; ++i) {
        const Answer a = hostile.picture(QStringLiteral("GET /sample_photo_1.png"), bytes, "image/png");
        if (a.drop != Answer::Drop::None) {
            found << "dropped";
            continue;
        }
        if (a.status != 200) {
            found << "error status";
            continue;
        }
        // QBuffer wants a non-const pointer; it is opened read-only, so the body is not written.
        QBuffer in(const_cast<QByteArray*>(&a.body));
        in.open(QIODevice::ReadOnly);
        QImageReader reader(&in);
        const QSize size = reader.size();
        // The tests run in order. First come the exact bytes. Next, other bytes that still report
        // the sample's size count as a cut picture. Then come the two sizes claimed in headers,
        // then an SVG content type, then no bytes, and last anything unreadable. Bytes that fit
        // none of these add no label.
        if (a.body == bytes)
            found << "the picture";
        else if (size == sample.size())
            found << "a cut picture";
        else if (size == QSize(30000, 30000))
            found << "a header claiming 30,000 x 30,000";
        else if (size == QSize(5000, 5000))
            found << "a picture of 5,000 x 5,000";
        else if (a.contentType == "image/svg+xml")
            found << "a huge drawing";
        else if (a.body.isEmpty())
            found << "no bytes";
        else if (!reader.canRead())
            found << "bytes that are no picture";
    }
    const QSet<QString> kinds{"the picture", "a cut picture", "a header claiming 30,000 x 30,000",
                              "a picture of 5,000 x 5,000", "a huge drawing", "no bytes", "bytes that are no picture",
                              "dropped", "error status"};
    // The sets must be equal, so all nine kinds must come within 500 pictures for seed 5.
    EXPECT_EQ(found, kinds) << QStringList(found.begin(), found.end()).join(", ").toStdString();
    // No key, no picture, hostile or not.
    EXPECT_EQ(hostile.picture(QStringLiteral("GET /nothing.png"), std::nullopt, "image/png").status, 404);
}

namespace {

// The hostile stub on the wire: answers reach the client's own request code as they were made.
class StubHostileWireTest : public StubClientTest {
protected:
    void SetUp() override
    {
        StubClientTest::SetUp();
        useSampleAccount();
    }

    // The first seed whose first answer on the account's path is of that kind, made from the
    // stub's own answer.
    quint64 seedWhere(const std::function<bool(const Answer&)>& kind)
    {
        // The real answer is fetched once from the plain stub and reused as the input StubHostile
        // mutates, so seeds are predicted from what the started stub would mutate.
        if (m_real.isEmpty())
            m_real = request("v3/vkt/api/user");
        // Seeds from 1 to 4999 are tried. If none fits, the failure is recorded and 0 is returned.
        for (quint64 seed = 1; seed < 5000; ++seed)
            if (kind(StubHostile(seed).api(kUser, m_real)))
                return seed;
        ADD_FAILURE() << "no seed found";
        return 0;
    }

    // One of answer and error is expected to be set; ms is the wall time until then.
    struct Result {
        std::optional<QJsonObject> answer;
        std::optional<HttpError> error;
        qint64 ms = 0;
    };

    // Asks a hostile stub of that seed for the account, as the centre does.
    Result askHostile(quint64 seed)
    {
        // Each seed gets its own temporary folder for its stub.
        auto hostile = startLocalStub(tempPath(QString("hostile-%1").arg(seed)), seed);
        EXPECT_TRUE(hostile);
        if (!hostile)
            return {};
        const QString base = QString("https://localhost:%1/index.php/").arg(hostile->apiPort());
        Result result;
        QElapsedTimer timer;
        timer.start();
        ApiRequest::get(base, "v3/vkt/api/user", ApiRequest::sessionParams(),
                        [&](const QJsonObject& answer) { result.answer = answer; },
                        [&](const HttpError& error) { result.error = error; });
        // Waits up to 10 seconds for either callback.
        EXPECT_TRUE(waitFor([&] { return result.answer || result.error; }, 10000));
        result.ms = timer.elapsed();
        // The callbacks hold result by reference. So the client is reset and pending events
        // drained before returning, and a fresh own client then serves the fixture's later
        // requests.
        environment().http.reset();
        drain();
        hostile->stop();
        useOwnHttpClient();
        return result;
    }

    QJsonObject m_real;
};

}  // namespace

TEST_F(StubHostileWireTest, DroppedConnectionsErrorStatusesAndEmptyBodiesReachTheClientAsFailures)
{
    // Four kinds of failure, each picked by a predicate over the predicted first answer.
    const std::pair<const char*, std::function<bool(const Answer&)>> cases[] = {
        {"closed before the body", [](const Answer& a) { return a.drop == Answer::Drop::BeforeBody; }},
        {"closed in the body", [](const Answer& a) { return a.drop == Answer::Drop::InBody; }},
        {"an error status", [](const Answer& a) { return a.drop == Answer::Drop::None && a.status >= 500; }},
        {"an empty body", [](const Answer& a) { return a.drop == Answer::Drop::None && a.status == 200 && a.body.isEmpty(); }},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        // Whichever way the answer breaks, the client must report an error and never an answer.
        const Result result = askHostile(seedWhere(kind));
        EXPECT_FALSE(result.answer.has_value());
        EXPECT_TRUE(result.error.has_value());
    }
}

TEST_F(StubHostileWireTest, ASlowAnswerComesLateAndANumberPast64BitsComesAsWritten)
{
    // The answer must be at least 200 ms late and still be a 200 with a body starting with "{", so
    // the client gets an answer that arrives late.
    const quint64 slow = seedWhere([](const Answer& a) {
        return a.delayMs >= 200 && a.drop == Answer::Drop::None && a.status == 200 && a.body.startsWith("{");
    });
    const Result late = askHostile(slow);
    EXPECT_TRUE(late.answer.has_value());
    // A fresh StubHostile with the same seed gives the same first answer, so its delay is a lower
    // bound on the measured time.
    EXPECT_GE(late.ms, StubHostile(slow).api(kUser, m_real).delayMs);

    // Written as it stands, it is still JSON: the client reads it as JSON does, a double.
    const quint64 huge = seedWhere([](const Answer& a) { return a.drop == Answer::Drop::None && a.status == 200
                                                                && a.body.contains(":9223372036854775808"); });
    const Result big = askHostile(huge);
    ASSERT_TRUE(big.answer.has_value());
    // Writing the parsed answer again shows the big value came through as a number. Only its
    // leading digits are checked, since a double keeps about 17 significant digits.
    const QByteArray written = QJsonDocument(*big.answer).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(written.contains("92233720368547760")) << written.left(300).toStdString();
}
