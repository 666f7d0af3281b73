#include "FuzzBodies.h"
#include "FuzzSeeds.h"
#include "platform/net/HttpResponseParser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QDir regressions()
{
    return QDir(QStringLiteral(QUILLORA_FUZZ_REGRESSIONS));
}

}  // namespace

// Every input a fuzzer once found a fault with is read again through the same body; a fault
// that came back stops the test binary (the body aborts) or fails a sanitizer run.
TEST(FuzzRegressionTest, KeptFindingsAreReadAgainWithoutAFault)
{
    ASSERT_TRUE(regressions().exists()) << regressions().path().toStdString();
    int replayed = 0;
    for (const FuzzBodies::Target& target : FuzzBodies::targets()) {
        const QDir folder(regressions().filePath(QString::fromLatin1(target.name)));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            SCOPED_TRACE(target.name + std::string("/") + name.toStdString());
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            target.body(file.readAll());
            ++replayed;
        }
    }
    RecordProperty("replayed", replayed);
    // A folder moved or renamed would otherwise replay nothing, and pass.
    EXPECT_GT(replayed, 0);
}

// A finding kept under a misspelt folder would never be replayed.
TEST(FuzzRegressionTest, EveryRegressionFolderIsATarget)
{
    for (const QString& name : regressions().entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_NE(FuzzBodies::target(name.toStdString()), nullptr) << name.toStdString();
}

TEST(FuzzRegressionTest, EveryTargetStartsFromBelievableSeedsThatReadWithoutAFault)
{
    const auto seeds = FuzzSeeds::make(QStringLiteral(QUILLORA_STUB_ANSWERS));
    for (const FuzzBodies::Target& target : FuzzBodies::targets()) {
        SCOPED_TRACE(target.name);
        const QList<QByteArray> inputs = seeds.value(QString::fromLatin1(target.name));
        EXPECT_GE(inputs.size(), 3);
        for (const QByteArray& input : inputs)
            target.body(input);
    }

    // The stub's answers are those of a signed-in session, not its refusals of a bad signature.
    int lists = 0;
    for (const QByteArray& answer : seeds.value(QStringLiteral("api_answer"))) {
        const QJsonObject object = QJsonDocument::fromJson(answer).object();
        EXPECT_NE(object.value("msg").toString(), QString::fromUtf8("签名错误"));
        lists += object.value("status") == QLatin1String("true") && object.value("data").isArray();
    }
    EXPECT_GE(lists, 10);
}

// The HTTP answers the target starts from are whole answers as servers send them, not bytes
// the parser refuses at the first line: else the fuzzer spends its time on the status line.
TEST(FuzzRegressionTest, HttpSeedsAreWholeAnswers)
{
    const auto seeds = FuzzSeeds::make(QStringLiteral(QUILLORA_STUB_ANSWERS));
    int bodies = 0;
    for (const QByteArray& seed : seeds.value(QStringLiteral("http_response"))) {
        SCOPED_TRACE(seed.toStdString());
        const quint8 how = quint8(seed.at(0));
        HttpResponseParser parser(1 << 20);
        parser.setHeadRequest(how & 1);
        HttpResponseParser::State state = parser.feed(QByteArrayView(seed).sliced(2));
        if (how & 4)
            state = parser.finish();
        EXPECT_EQ(state, HttpResponseParser::State::Done);
        bodies += parser.body().startsWith("{\"");
    }
    EXPECT_GE(bodies, 3);
}
