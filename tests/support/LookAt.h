#pragma once

#include "support/ScreenDriver.h"

#include <QStringList>

#include <gtest/gtest.h>

// A moment a person looks at the window: its picture (with QUILLORA_SHOTS set), and no fixed
// text, amount, count, date or name on it cut. A text in `freeTexts` (free text from the server)
// may end in "…" where it is painted on one line.
inline void lookAt(const ScreenDriver& driver, const QString& moment, const QStringList& freeTexts = {})
{
    driver.settle();
    driver.shot(moment);
    const QStringList cut = driver.cutTexts(freeTexts);
    EXPECT_TRUE(cut.isEmpty()) << moment.toStdString() << ", cut:\n" << cut.join('\n').toStdString();
}
