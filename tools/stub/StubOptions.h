#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of quillora-stub: every option takes one value ("--api-port 8443"), and
// "--help" lists them with their defaults. It is read whole before anything is bound or any
// file is read, so that a mistyped option ends the stub before it takes a port.
struct StubOptions {
    QString certificateFile = QStringLiteral("server.pem");
    QString keyFile = QStringLiteral("server.key");
    QString answersFile = QStringLiteral("answers.json");
    QString dataDir = QStringLiteral("stub-data");
    int apiPort = 8443;
    int storePort = 8081;
    int dnsPort = 5353;
    std::optional<quint64> hostileSeed;

    struct Reading;
    // `arguments` without the program's name. The first of --help and a fault decides.
    static Reading read(const QStringList& arguments);

    // The list of options, each with its default and what it means, for --help.
    static QString help();
};

// What a command line asks for: a run with its options, the list of options, or nothing but an
// error that names the option or argument at fault.
struct StubOptions::Reading {
    enum class Ask { Run, Help, Error };
    Ask ask = Ask::Run;
    StubOptions options;
    QString error;  // one line, for Ask::Error
};
