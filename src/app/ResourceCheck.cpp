#include "app/ResourceCheck.h"

#include "platform/core/Resources.h"
#include "shell/MainViewController.h"
#include "shell/ScreenRegistry.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcStart, "quillora.start")

// What keeps the client from starting with the folder; empty when nothing does.
QString problem(const Resources& resources)
{
    const QString folder = resources.dir();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("there is no resource folder %1").arg(folder);
    const QString tabList = QString::fromLatin1(MainViewController::kTabList);
    const auto tabs = MainViewController::readTabList(resources);
    if (!tabs)
        return QStringLiteral("the resource folder %1 has no tab list %2 that reads as a list").arg(folder, tabList);
    if (std::none_of(tabs->begin(), tabs->end(),
                     [](const TabBarModel& tab) { return ScreenRegistry::isRegistered(tab.className); }))
        return QStringLiteral("the tab list %2 of the resource folder %1 names no screen of this client")
            .arg(folder, tabList);
    return {};
}

}  // namespace

namespace ResourceCheck {

bool usable(const Resources& resources)
{
    const QString reason = problem(resources);
    if (reason.isEmpty())
        return true;
    qCCritical(lcStart).noquote() << "quillora cannot start:" << reason
                                  << "(set QUILLORA_RESOURCES to the folder to use)";
    return false;
}

}  // namespace ResourceCheck
