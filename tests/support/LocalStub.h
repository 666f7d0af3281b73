#pragma once

#include "StubServers.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

// The local stub that scripts/run starts (API, picture store, DNS), on free ports, with the
// sample answers and a certificate for "localhost" from the test CA. For binaries that link
// stub_servers and define QUILLORA_STUB_ANSWERS. With a seed, the stub answers as a hostile
// server would (StubHostile).
inline std::unique_ptr<StubServers> startLocalStub(const QString& folder,
                                                   std::optional<quint64> hostileSeed = std::nullopt)
{
    QDir().mkpath(folder);
    auto write = [&folder](const QString& name, const QByteArray& pem) {
        QFile file(folder + '/' + name);
        file.open(QIODevice::WriteOnly);
        file.write(pem);
        return file.fileName();
    };
    const auto& identity = TestCertificates::localhost();
    auto stub = std::make_unique<StubServers>(StubServers::Options{
        write("server.pem", identity.certificatePem), write("server.key", identity.privateKeyPem),
        QStringLiteral(QUILLORA_STUB_ANSWERS), folder + "/data", false, hostileSeed});
    if (!stub->start(0, 0, 0))
        return nullptr;
    return stub;
}
