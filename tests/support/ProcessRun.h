#pragma once

#include <QString>
#include <QStringList>

// A program that a test runs to its end: whether it ended in time, its exit code and what it
// wrote.
struct ProcessRun {
    bool inTime = false;  // it ended within the time given (else it was killed)
    int exitCode = -1;    // -1 when it did not start, did not end in time or crashed
    QString out;
    QString err;

    // Runs the program headless (Qt's offscreen platform) and waits up to `timeoutMs` for it to
    // end, killing it after that.
    static ProcessRun toEnd(const QString& program, const QStringList& arguments, int timeoutMs = 30000);
};
