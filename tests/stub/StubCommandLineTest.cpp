#include "StubOptions.h"
#include "StubServers.h"
#include "support/ProcessRun.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

// The stub's command line: --help tells its options, and a command line it cannot follow ends
// it with one line naming the fault before it takes a port or touches a file.

namespace {

// The options as a person reads them in --help: each with its default.
struct Documented {
    const char* option;
    const char* defaultValue;
};
constexpr Documented kOptions[] = {
    {"--cert FILE", "server.pem"},     {"--key FILE", "server.key"},        {"--answers FILE", "answers.json"},
    {"--data FOLDER", "stub-data"},    {"--api-port PORT", "8443"},         {"--store-port PORT", "8081"},
    {"--dns-port PORT", "5353"},       {"--hostile SEED", "none"},
};

}  // namespace

TEST(StubCommandLineTest, HelpListsEveryOptionWithItsDefaultAndEnds)
{
    // In a folder without a certificate, where a stub that went on to start would take the
    // DNS port and fail.
    QTemporaryDir folder;
    const ProcessRun stub = ProcessRun::toEnd(QStringLiteral(QUILLORA_STUB), {"--help"}, 10000, {folder.path(), {}});
    ASSERT_TRUE(stub.inTime);
    EXPECT_EQ(stub.exitCode, 0) << stub.err.toStdString();
    EXPECT_EQ(stub.err, "");
    const QStringList lines = stub.out.split('\n');
    for (const Documented& documented : kOptions) {
        SCOPED_TRACE(documented.option);
        const QStringList found = lines.filter(QStringLiteral("  %1 ").arg(documented.option));
        ASSERT_EQ(found.size(), 1) << stub.out.toStdString();
        EXPECT_TRUE(found.front().endsWith(QStringLiteral("(default: %1)").arg(documented.defaultValue)))
            << found.front().toStdString();
    }
    EXPECT_EQ(lines.filter("  --help").size(), 1) << stub.out.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{})
        << "nothing was made";
}

// With a usable certificate and every port it is given held by this test: a stub that went on
// past its command line would fail to bind and say so; one that reads it first names the fault.
TEST(StubCommandLineTest, ACommandLineItCannotFollowEndsItBeforeAnyPortOrFileAndNamesTheFault)
{
    QTemporaryDir folder;
    auto write = [&folder](const QString& name, const QByteArray& pem) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pem);
        return file.fileName();
    };
    const auto& identity = TestCertificates::localhost();
    const QString certificate = write("server.pem", identity.certificatePem);
    const QString key = write("server.key", identity.privateKeyPem);
    QTcpServer api, store;
    QUdpSocket dns;
    ASSERT_TRUE(api.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(store.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(dns.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const QString data = folder.filePath("data");
    const QStringList usable{"--cert", certificate, "--key", key, "--answers", QStringLiteral(QUILLORA_STUB_ANSWERS),
                             "--data", data, "--api-port", QString::number(api.serverPort()),
                             "--store-port", QString::number(store.serverPort()),
                             "--dns-port", QString::number(dns.localPort())};

    struct Case {
        QStringList arguments;  // before or after the usable ones
        bool first;
        QString fault;  // what the line says
    };
    const Case cases[] = {
        {{"--bogus"}, false, "unknown option --bogus"},
        {{"--api_port", "8443"}, true, "unknown option --api_port"},
        {{"serve"}, true, "unexpected argument serve"},
        {{"--cert"}, false, "--cert needs a file"},
        {{"--hostile"}, true, "--hostile needs a seed"},
        {{"--store-port", "http"}, false, "--store-port needs a port (a whole number from 0 to 65535), not \"http\""},
        {{"--dns-port", "70000"}, false, "--dns-port needs a port"},
        {{"--hostile", "-3"}, false, "--hostile needs a seed (a whole number), not \"-3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun stub = ProcessRun::toEnd(QStringLiteral(QUILLORA_STUB),
                                                  c.first ? c.arguments + usable : usable + c.arguments, 10000,
                                                  {folder.path(), {}});
        ASSERT_TRUE(stub.inTime);
        EXPECT_EQ(stub.exitCode, 2);
        EXPECT_EQ(stub.out, "");
        const QStringList lines = stub.err.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << stub.err.toStdString();
        EXPECT_TRUE(lines.front().startsWith("quillora-stub: " + c.fault)) << stub.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(data)) << "the picture store's folder was made";
    }
}

TEST(StubCommandLineTest, ReadsEveryOptionsValueAndKeepsTheDefaultsOfTheRest)
{
    const StubOptions defaults;
    const auto bare = StubOptions::read({});
    ASSERT_EQ(bare.ask, StubOptions::Reading::Ask::Run);
    EXPECT_EQ(bare.options.apiPort, 8443);
    EXPECT_EQ(bare.options.storePort, 8081);
    EXPECT_EQ(bare.options.dnsPort, 5353);
    EXPECT_FALSE(bare.options.hostileSeed);

    const auto given = StubOptions::read({"--dns-port", "0", "--hostile", "18446744073709551615", "--cert", "c.pem",
                                          "--store-port", "65535", "--data", "d", "--key", "k.key", "--api-port", "1",
                                          "--answers", "a.json", "--api-port", "2"});
    ASSERT_EQ(given.ask, StubOptions::Reading::Ask::Run) << given.error.toStdString();
    const StubOptions& o = given.options;
    EXPECT_EQ(o.certificateFile, "c.pem");
    EXPECT_EQ(o.keyFile, "k.key");
    EXPECT_EQ(o.answersFile, "a.json");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.apiPort, 2) << "the last one given";
    EXPECT_EQ(o.storePort, 65535);
    EXPECT_EQ(o.dnsPort, 0);
    EXPECT_EQ(o.hostileSeed, 18446744073709551615ull);

    // --help asks for the list wherever it stands, unless a fault comes first.
    EXPECT_EQ(StubOptions::read({"--api-port", "1", "--help"}).ask, StubOptions::Reading::Ask::Help);
    EXPECT_EQ(StubOptions::read({"-h"}).ask, StubOptions::Reading::Ask::Help);
    EXPECT_EQ(StubOptions::read({"--bogus", "--help"}).ask, StubOptions::Reading::Ask::Error);
}

// A certificate that cannot be read ends the start before the DNS server takes its port.
TEST(StubCommandLineTest, ACertificateThatCannotBeReadTakesNoPort)
{
    QTemporaryDir folder;
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    StubServers stub({folder.filePath("none.pem"), folder.filePath("none.key"), QStringLiteral(QUILLORA_STUB_ANSWERS),
                      folder.filePath("data")});
    EXPECT_FALSE(stub.start(0, 0, port));
    EXPECT_EQ(stub.dnsPort(), 0) << "the DNS server started";
    QUdpSocket again;
    EXPECT_TRUE(again.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress)) << "its port is held";
}
