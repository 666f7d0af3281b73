#include "support/StubScripts.h"

#include <QProcess>

namespace StubScripts {

namespace {

Run run(const QString& script, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILLORA_STUB_TOOLS "/") + script, arguments);
    Run result;
    // Making an RSA key takes a moment, more on a loaded machine or under the sanitizers.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

}  // namespace

Run runProfile(const QString& profile)
{
    return run(QStringLiteral("run-profile"), {profile});
}

Run portsFree(int apiPort, int storePort, int dnsPort)
{
    return run(QStringLiteral("ports-free"),
               {QString::number(apiPort), QString::number(storePort), QString::number(dnsPort)});
}

}  // namespace StubScripts
