/*
 * Checks that starting the crash reporter and the analytics service sets each one's started flag
 * and keeps the analytics channel, and that the starts are logged while neither identifier appears
 * anywhere in the captured log.
 */
#include "platform/links/Analytics.h"
#include "platform/links/CrashReporter.h"

#include "support/LogCapture.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

TEST(ServicesTest, StartingRecordsTheStartButNeverLogsTheIds)
{
    LogCapture log;
    CrashReporter crashes;
    Analytics analytics;
    EXPECT_FALSE(crashes.isStarted());
    EXPECT_FALSE(analytics.isStarted());

    crashes.start("900012345-crash-id");
    analytics.start("5a1b2c3d4e5f60718293a4b5", "campus-store");

    EXPECT_TRUE(crashes.isStarted());
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.channelId(), "campus-store");
    EXPECT_FALSE(log.all().isEmpty()) << "the starts are logged";
    EXPECT_FALSE(log.all().contains("900012345-crash-id"));
    EXPECT_FALSE(log.all().contains("5a1b2c3d4e5f60718293a4b5"));
}
