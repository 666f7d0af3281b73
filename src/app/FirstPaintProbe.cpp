#include "app/FirstPaintProbe.h"

#include "accounts/LoginViewController.h"
#include "app/StartupReport.h"
#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"
#include "shell/MainViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

FirstPaintProbe::FirstPaintProbe(Window* window, const QString& screen, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_screen(screen)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintProbe::isChosenScreen(const QWidget* widget) const
{
    const auto root = m_window->rootViewController();
    if (m_screen == QLatin1String("tabs")) {
        const auto tabs = std::dynamic_pointer_cast<MainViewController>(root);
        return tabs && widget == tabs->tabBar();
    }
    const auto stack = std::dynamic_pointer_cast<NavigationController>(root);
    const auto signIn = stack ? std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()) : nullptr;
    if (!signIn || !signIn->isViewLoaded())
        return false;
    const QWidget* view = signIn->view();
    return widget == view || view->isAncestorOf(widget);
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()
        && isChosenScreen(static_cast<QWidget*>(watched))) {
        m_painted = true;
        // The window paints all its widgets and puts the frame on screen in one go; a queued
        // call runs once that is done.
        QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintProbe::report()
{
    StartupReport::printFirstPaint(qPrintable(m_screen));
    env::scheduler().main([] { QCoreApplication::exit(0); });
}
