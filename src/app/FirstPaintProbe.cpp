/*
 * Measures start-up and then ends the application. An application-wide event filter waits for the
 * first paint of a widget belonging to the chosen screen, then queues report, which prints the
 * figures and exits through the scheduler. The sign-in round trip comes from signInTrace, which
 * wraps the first login request's result handler and writes nanosecond stamps into the shared
 * SignIn. The trace must be in the HTTP client's options before the sign-in is sent, and watch
 * must be called before the window first paints.
 */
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
#include <QElapsedTimer>
#include <QEvent>
#include <QUrl>
#include <QWidget>

#include <atomic>

struct FirstPaintProbe::SignIn {
    QElapsedTimer clock;
    std::atomic<bool> started{false};
    // A stamp of -1 means not yet taken. The stamps are atomics so they can be written and read
    // without a lock wherever the trace runs.
    std::atomic<qint64> sentNs{-1};
    std::atomic<qint64> answeredNs{-1};
};

FirstPaintProbe::FirstPaintProbe(const QString& screen, QObject* parent)
    : QObject(parent)
    , m_screen(screen)
    , m_signIn(std::make_shared<SignIn>())
{
    m_signIn->clock.start();
}

FirstPaintProbe::HttpTrace FirstPaintProbe::signInTrace() const
{
    return [signIn = m_signIn](const QByteArray&, const QString& url, HttpClient::ResultHandler done) {
        // exchange(true) marks that the login has been seen and returns the earlier value, so only
        // the first login request is timed. Every other request gets its own handler back
        // unchanged.
        if (!QUrl(url).path().endsWith(QLatin1String("/v3/vkt/login")) || signIn->started.exchange(true))
            return done;
        signIn->sentNs = signIn->clock.nsecsElapsed();
        // The wrapper stamps the answer's arrival before passing the result on to the original
        // handler.
        return HttpClient::ResultHandler([signIn, done = std::move(done)](const HttpResult& result) {
            signIn->answeredNs = signIn->clock.nsecsElapsed();
            done(result);
        });
    };
}

void FirstPaintProbe::watch(Window* window)
{
    m_window = window;
    // A filter on the application instance sees the events of every object, not only the window's.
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
    // In sign-in mode, the root must be a navigation stack whose top is a LoginViewController with
    // a loaded view. A paint of that view or of any widget inside it counts.
    const auto signIn = stack ? std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()) : nullptr;
    if (!signIn || !signIn->isViewLoaded())
        return false;
    const QWidget* view = signIn->view();
    return widget == view || view->isAncestorOf(widget);
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_painted && m_window && event->type() == QEvent::Paint && watched->isWidgetType()
        && isChosenScreen(static_cast<QWidget*>(watched))) {
        // Set at once so that the frame's remaining paints, and later frames, queue no further
        // report.
        m_painted = true;
        // The window paints all its widgets and puts the frame on screen in one go; a queued
        // call runs once that is done.
        QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintProbe::report()
{
    const qint64 sent = m_signIn->sentNs;
    const qint64 answered = m_signIn->answeredNs;
    // For example, sent at 120,000,000 ns and answered at 470,000,000 ns gives 350 ms. With no
    // login, or no answer yet, the value is -1.
    const double signInMs = sent >= 0 && answered >= sent ? (answered - sent) / 1e6 : -1.0;
    StartupReport::printFirstPaint(qPrintable(m_screen), signInMs);
    env::scheduler().main([] { QCoreApplication::exit(0); });
}
