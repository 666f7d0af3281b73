#pragma once

#include "support/ScreenDriver.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A moment a person looks at the screen: its picture and scene are written (QUILLORA_SHOTS,
// QUILLORA_SCENE), and no text on it is cut. Only free texts may end in "…" where their frame
// is one line: those given, and the missions' descriptions on the rows of the lists (the
// labels named "missionDescribe").
inline void look(const ScreenDriver& driver, const QString& moment, QStringList freeTexts = {})
{
    driver.shot(moment);
    for (const QJsonValue& entry : driver.scene()) {
        if (entry[QLatin1String("name")].toString() == QLatin1String("missionDescribe"))
            freeTexts << entry[QLatin1String("text")].toString();
    }
    const QStringList cut = driver.cutTexts(freeTexts);
    EXPECT_TRUE(cut.isEmpty()) << "cut at \"" << moment.toStdString() << "\":\n"
                               << cut.join(QLatin1Char('\n')).toStdString();
}
