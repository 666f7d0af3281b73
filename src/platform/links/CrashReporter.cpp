/*
 * Marks crash reporting started, logging only whether an application id was given.
 */
#include "platform/links/CrashReporter.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcCrash, "quillora.crash")
}  // namespace

void CrashReporter::start(const QString& appId)
{
    m_started = true;
    qCInfo(lcCrash, "crash reporting started%s", appId.isEmpty() ? " without an application id" : "");
}
