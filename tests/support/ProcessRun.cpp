/*
 * Runs a program to its end in a test environment: applyTo starts from the system variables,
 * forces the offscreen Qt platform and applies the setup's overrides, and toEnd waits, kills on
 * timeout and collects both outputs.
 */
#include "support/ProcessRun.h"

#include <QProcess>
#include <QProcessEnvironment>

void ProcessSetup::applyTo(QProcess& process) const
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [name, value] : environment) {
        // An empty value removes the variable, so a test can unset one, even QT_QPA_PLATFORM.
        if (value.isEmpty())
            variables.remove(name);
        else
            variables.insert(name, value);
    }
    process.setProcessEnvironment(variables);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
}

ProcessRun ProcessRun::toEnd(const QString& program, const QStringList& arguments, int timeoutMs,
                             const ProcessSetup& setup)
{
    QProcess process;
    setup.applyTo(process);
    process.start(program, arguments);
    ProcessRun run;
    // A program that does not start gives a run with default fields.
    if (!process.waitForStarted())
        return run;
    run.inTime = process.waitForFinished(timeoutMs);
    if (!run.inTime) {
        // After a timeout the process is killed and reaped before its output is read; exitCode
        // keeps its default.
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
