/*
 * Runs two start-up checks, one on the resource folder and one on the settings file. Each problem
 * overload returns the first reason found, or an empty string. usable and readable return true on
 * an empty reason; otherwise refuse logs the reason with a remedy and returns false, so the ||
 * yields false.
 */
#include "app/ResourceCheck.h"

#include "platform/core/Resources.h"
#include "shell/MainViewController.h"
#include "shell/ScreenRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcStart, "quillora.start")

// What keeps the client from starting with the folder; empty when nothing does.
QString problem(const Resources& resources)
{
    const QString folder = resources.dir();
    // The checks run in order, and the first failure is the reason given: the folder is a
    // directory, its tab list reads as a list, and at least one tab's class is registered.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("there is no resource folder %1").arg(folder);
    const QString tabList = QString::fromLatin1(MainViewController::kTabList);
    const auto tabs = MainViewController::readTabList(resources);
    if (!tabs)
        return QStringLiteral("the resource folder %1 has no tab list %2 that reads as a list").arg(folder, tabList);
    // none_of over an empty list is true, so an empty tab list is refused as well.
    if (std::none_of(tabs->begin(), tabs->end(),
                     [](const TabBarModel& tab) { return ScreenRegistry::isRegistered(tab.className); }))
        return QStringLiteral("the tab list %2 of the resource folder %1 names no screen of this client")
            .arg(folder, tabList);
    return {};
}

// What keeps the client from starting with the settings file; empty when nothing does.
QString problem(const Settings::FileChoice& settingsFile)
{
    using Origin = Settings::Origin;
    // An empty path is reported as --config naming nothing, whatever the origin.
    if (settingsFile.path.isEmpty())
        return QStringLiteral("--config names no settings file");
    const QFileInfo info(settingsFile.path);
    QString file;
    // The origin chooses the wording that says who named the file, always with its absolute path.
    switch (settingsFile.origin) {
    case Origin::Argument:
        file = QStringLiteral("the settings file %1 that --config names").arg(info.absoluteFilePath());
        break;
    case Origin::Environment:
        file = QStringLiteral("the settings file %1 that QUILLORA_CONFIG names").arg(info.absoluteFilePath());
        break;
    case Origin::ResourceFolder:
        file = QStringLiteral("the resource folder's settings file %1").arg(info.absoluteFilePath());
        break;
    }
    // The file is checked in order: it exists, it is not a directory, and it opens for reading.
    // The file is only opened, never parsed here; the QFile closes it on leaving scope.
    if (!info.exists())
        return file + QStringLiteral(" is not there");
    if (info.isDir())
        return file + QStringLiteral(" is a folder");
    QFile in(settingsFile.path);
    if (!in.open(QIODevice::ReadOnly))
        return file + QStringLiteral(" cannot be read: %1").arg(in.errorString());
    return {};
}

// Says on the log why the client ends here, with what would let it start.
bool refuse(const QString& reason, const char* remedy)
{
    // noquote keeps the reason's paths free of added quotation marks.
    qCCritical(lcStart).noquote() << "quillora cannot start:" << reason << remedy;
    return false;
}

}  // namespace

namespace ResourceCheck {

bool usable(const Resources& resources)
{
    const QString reason = problem(resources);
    // refuse runs only when a reason exists, and its false becomes the result.
    return reason.isEmpty() || refuse(reason, "(set QUILLORA_RESOURCES to the folder to use)");
}

bool readable(const Settings::FileChoice& settingsFile)
{
    const QString reason = problem(settingsFile);
    return reason.isEmpty() || refuse(reason, "(name the settings file with --config FILE or QUILLORA_CONFIG)");
}

}  // namespace ResourceCheck
