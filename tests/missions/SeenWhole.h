#pragma once

#include "support/LookAt.h"
#include "support/ScreenDriver.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A moment a person looks at a missions screen (lookAt): besides the free texts given, the
// missions' descriptions on the rows of the lists (the labels named "missionDescribe") may end
// in "…" on their one line.
inline void look(const ScreenDriver& driver, const QString& moment, QStringList freeTexts = {})
{
    driver.settle();
    for (const QJsonValue& entry : driver.scene()) {
        if (entry[QLatin1String("name")].toString() == QLatin1String("missionDescribe"))
            freeTexts << entry[QLatin1String("text")].toString();
    }
    lookAt(driver, moment, freeTexts);
}
