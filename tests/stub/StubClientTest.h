#pragma once

#include "support/AppTest.h"
#include "support/WithLocalStub.h"

#include <QJsonObject>

// The local stub that scripts/run starts, on free ports, with the client's own request code
// pointed at it.
class StubClientTest : public WithLocalStub<AppTest> {
protected:
    void SetUp() override
    {
        WithLocalStub<AppTest>::SetUp();
        useOwnHttpClient();
    }

    QJsonObject signIn(const QString& username, const QString& password)
    {
        return request("v3/vkt/login", {{"username", username}, {"password", password}}, false);
    }
};
