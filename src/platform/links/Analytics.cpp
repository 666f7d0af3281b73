/*
 * Marks analytics started and keeps the channel, logging only whether an application key was
 * given.
 */
#include "platform/links/Analytics.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcAnalytics, "quillora.analytics")
}  // namespace

void Analytics::start(const QString& appKey, const QString& channelId)
{
    m_started = true;
    m_channelId = channelId;
    qCInfo(lcAnalytics, "analytics started%s", appKey.isEmpty() ? " without an application key" : "");
}
