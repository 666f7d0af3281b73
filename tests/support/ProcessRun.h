#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QProcess;

// How a test starts a program: headless (Qt's offscreen platform), in a working folder of its
// choice (the test's own when empty), with changes to the test's environment.
struct ProcessSetup {
    QString workingFolder;
    // Variables to set; one given an empty value is removed.
    QList<QPair<QString, QString>> environment;

    // Sets `process` up this way, before it starts.
    void applyTo(QProcess& process) const;
};

// A program that a test runs to its end: whether it ended in time, its exit code and what it
// wrote.
struct ProcessRun {
    bool inTime = false;  // it ended within the time given (else it was killed)
    int exitCode = -1;    // -1 when it did not start, did not end in time or crashed
    QString out;
    QString err;

    // Runs the program as `setup` says and waits up to `timeoutMs` for it to end, killing it
    // after that.
    static ProcessRun toEnd(const QString& program, const QStringList& arguments, int timeoutMs = 30000,
                            const ProcessSetup& setup = {});
};
