#include "support/StubScripts.h"

namespace StubScripts {

namespace {

ProcessRun run(const QString& script, const QStringList& arguments)
{
    // Making an RSA key takes a moment, more on a loaded machine.
    return ProcessRun::toEnd(QStringLiteral(QUILLORA_STUB_TOOLS "/") + script, arguments, 60000);
}

}  // namespace

ProcessRun runProfile(const QString& profile)
{
    return run(QStringLiteral("run-profile"), {profile});
}

ProcessRun portsFree(int apiPort, int storePort, int dnsPort)
{
    return run(QStringLiteral("ports-free"),
               {QString::number(apiPort), QString::number(storePort), QString::number(dnsPort)});
}

}  // namespace StubScripts
