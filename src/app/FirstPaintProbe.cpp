#include "app/FirstPaintProbe.h"

#include "accounts/LoginViewController.h"
#include "app/StartupReport.h"
#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/MainViewController.h"

#include <QCoreApplication>
#include <QEvent>


FirstPaintProbe::FirstPaintProbe(Window* window, const QString& screen, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_screen(screen)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintProbe::showsChosenScreen() const
{
    const auto root = m_window->rootViewController();
    if (m_screen == QLatin1String("tabs"))
        return std::dynamic_pointer_cast<MainViewController>(root) != nullptr;
    const auto stack = std::dynamic_pointer_cast<NavigationController>(root);
    return stack && std::dynamic_pointer_cast<LoginViewController>(stack->topViewController());
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() && showsChosenScreen()) {
        m_done = true;
        StartupReport::printFirstPaint(qPrintable(m_screen));
        env::scheduler().main([] { QCoreApplication::exit(0); });
    }
    return QObject::eventFilter(watched, event);
}
