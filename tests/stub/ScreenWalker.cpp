#include "ScreenWalker.h"

#include "StubHostile.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/ScreenDriver.h"
#include "support/VirtualScheduler.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

// How long a settle waits while nothing in flight ends, before it counts what is left as never
// answered: as long as the client itself lets a request go on against this stub. The hostile
// stub holds an answer for StubHostile::kLongestDelayMs at most, then sends it whole or drops
// the connection (it never trickles, which only the client's overall deadline would end); an
// answer that never comes ends with the client's silence time-out. Background work (a picture
// decoded) has no deadline of its own; its pixel budget keeps it near a second on an idle
// machine, and a few times that on a busy one, far within this. A settle returns as soon as
// everything is in, so the wait costs nothing while the walk holds.
constexpr qint64 kAnswerWaitMs = HttpClient::kTimeoutMs + StubHostile::kLongestDelayMs;
// How far a settle lets the clock run once everything is in.
constexpr double kClockStep = 0.25;
constexpr double kClockSeconds = 2.5;
constexpr int kMostFields = 4;

// What a person types into a field: plain, long, marked up, past any number.
const QStringList kTyped{"1", "13800000000", "123456", "测试内容", "<b>粗</b>", "99999999999", "0.01"};

template <typename T>
QString classOf(const T& object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : typeid(object).name());
    std::free(name);
    return result;
}

bool inside(const QWidget* widget, const QWidget* container)
{
    return container && (widget == container || container->isAncestorOf(widget));
}

bool insideNamed(const QWidget* widget, const QStringList& names)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (names.contains(w->objectName()))
            return true;
    return false;
}

QString describe(QWidget* widget, QWidget* top)
{
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    QString text = ScreenDriver::textOf(widget).left(24).replace('\n', ' ');
    return QStringLiteral("%1 \"%2\" %3 at %4,%5 %6x%7")
        .arg(classOf(*widget), widget->objectName(), text)
        .arg(at.x())
        .arg(at.y())
        .arg(widget->width())
        .arg(widget->height());
}

// A tap gesture lives as a child of its view; it is no QObject of its own type, so it is found
// by its C++ type.
bool hasTapGesture(const QWidget* widget)
{
    const QObjectList& children = widget->children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return dynamic_cast<const TapGesture*>(child) != nullptr; });
}

// The tap lands on the widget itself (or something inside it), not on what covers it.
bool reachable(QWidget* widget, QWidget* top)
{
    const QPoint centre = widget->mapTo(top, widget->rect().center());
    if (!top->rect().contains(centre))
        return false;
    QWidget* hit = top->childAt(centre);
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

}  // namespace

ScreenWalker::ScreenWalker(Window& window, ScreenDriver& driver, VirtualScheduler& scheduler,
                           std::function<int()> inFlight, quint64 seed)
    : m_window(window)
    , m_driver(driver)
    , m_scheduler(scheduler)
    , m_inFlight(std::move(inFlight))
    , m_random(StubRandom::key(seed, QStringLiteral("walk"), 0))
{
}

void ScreenWalker::note(const QString& step)
{
    m_step = step;
    m_trail << step;
    // As it happens, so that the steps before a crash are in the test's output.
    std::printf("walk: %s\n", qPrintable(step));
    std::fflush(stdout);
}

void ScreenWalker::timed(const QString& step, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    if (const qint64 ms = timer.elapsed(); ms > m_longestBusyMs) {
        m_longestBusyMs = ms;
        m_longestBusyStep = step;
    }
}

void ScreenWalker::pump()
{
    timed(m_step, [this] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_scheduler.runPending();
    });
}

void ScreenWalker::settle()
{
    double advanced = 0;
    int quiet = 0;
    // How long the work in flight has gone without growing less. A request whose answer starts
    // the next piece of work (its picture's decode, the next request) hands its place on, so a
    // short chain counts as one; the chains here are two or three links long.
    QElapsedTimer sinceLess;
    int wasWaiting = 0;
    while (true) {
        pump();
        // Once a settle has given up on a request, the walk has failed: the later ones do not
        // wait for it again, so that the test ends with its trail rather than at its time limit.
        if (const int waiting = m_unanswered > 0 ? 0 : m_inFlight(); waiting > 0) {
            quiet = 0;
            if (waiting < wasWaiting || wasWaiting == 0)
                sinceLess.start();
            wasWaiting = waiting;
            if (sinceLess.elapsed() > kAnswerWaitMs) {
                m_unanswered = waiting;
                m_trail << QStringLiteral("  %1 requests still unanswered").arg(waiting);
                return;
            }
            continue;
        }
        wasWaiting = 0;
        if (++quiet < 3)
            continue;
        if (const int widgets = int(m_window.findChildren<QWidget*>().size()); widgets > m_mostWidgets) {
            m_mostWidgets = widgets;
            m_mostWidgetsStep = m_step;
        }
        if (advanced >= kClockSeconds)
            return;
        timed(m_step + QStringLiteral(" (clock)"), [this] { m_scheduler.advance(kClockStep); });
        advanced += kClockStep;
        quiet = 0;
    }
}

bool ScreenWalker::isShown(const ViewController& screen) const
{
    const auto inWindow = [this](const ViewController& controller) {
        return controller.isViewLoaded() && const_cast<ViewController&>(controller).view()->window() == &m_window;
    };
    if (const auto nav = screen.navigationController()) {
        const auto& stack = nav->viewControllers();
        const bool inStack = std::any_of(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen; });
        return inStack && inWindow(*nav);
    }
    if (screen.presentingViewController())
        return inWindow(screen);
    return m_window.rootViewController().get() == &screen;
}

QList<QWidget*> ScreenWalker::tappable() const
{
    QWidget* top = m_driver.root();
    QList<QWidget*> found;
    if (!top)
        return found;
    for (QWidget* widget : m_driver.visibleWidgets()) {
        if (inside(widget, m_window.keyboard()) || insideNamed(widget, {"tabBar", "toast"}))
            continue;
        const bool button = qobject_cast<QAbstractButton*>(widget) && widget->isEnabled();
        const bool row = dynamic_cast<TableViewCell*>(widget) != nullptr;
        // A tap on a picture or a label that opens something; not the tap on a screen's
        // background that only ends editing.
        const bool background = widget->width() * widget->height() * 2 > top->width() * top->height();
        const bool gesture = !background && hasTapGesture(widget);
        if ((button || row || gesture) && reachable(widget, top))
            found << widget;
    }
    return found;
}

void ScreenWalker::typeIntoFields(const std::shared_ptr<ViewController>& screen)
{
    QWidget* top = m_driver.root();
    QList<QPointer<QWidget>> fields;
    for (QWidget* widget : m_driver.visibleWidgets())
        fields << widget;
    int typed = 0;
    for (const QPointer<QWidget>& field : fields) {
        if (typed == kMostFields || !isShown(*screen))
            break;
        QWidget* widget = field.data();
        if (!widget || !widget->isVisible())
            continue;
        const auto* line = qobject_cast<QLineEdit*>(widget);
        const auto* text = qobject_cast<QPlainTextEdit*>(widget);
        if ((!line && !text) || !widget->isEnabled() || (line && line->isReadOnly()) || (text && text->isReadOnly())
            || inside(widget, m_window.keyboard()) || !reachable(widget, top))
            continue;
        const QString value = m_random.pick(kTyped);
        note(QStringLiteral("type \"%1\" into %2").arg(value, describe(widget, top)));
        timed(m_step, [&] { m_driver.type(widget, value); });
        ++typed;
        settle();
    }
    if (isShown(*screen)) {
        timed(QStringLiteral("end editing"), [&] { screen->endEditing(); });
        settle();
    }
}

void ScreenWalker::comeBackTo(const std::shared_ptr<ViewController>& screen)
{
    const auto nav = screen->navigationController();
    if (!nav)
        return;
    // What a tap pushed over the screen has had its answers: back to the screen.
    for (int guard = 0; guard < 8 && nav->topViewController() && nav->topViewController() != screen; ++guard) {
        note(QStringLiteral("back from %1").arg(classOf(*nav->topViewController())));
        timed(m_step, [&] { nav->popViewController(false); });
        settle();
    }
}

void ScreenWalker::dismissPresented()
{
    for (int guard = 0; guard < 8; ++guard) {
        const auto chain = m_window.presentationChain();
        if (chain.size() < 2)
            return;
        note(QStringLiteral("dismiss %1").arg(classOf(*chain.back())));
        timed(m_step, [&] { chain.at(chain.size() - 2)->dismissViewController(false); });
        settle();
    }
}

void ScreenWalker::tapAround(const std::shared_ptr<ViewController>& screen, int taps)
{
    typeIntoFields(screen);
    QWidget* top = m_driver.root();
    const int width = top ? top->width() : 0;
    for (int i = 0; i < taps; ++i) {
        if (!isShown(*screen)) {
            note(QStringLiteral("the screen has left the window"));
            return;
        }
        comeBackTo(screen);
        // Untapped things first; the bar's left item (back) only when nothing else is left.
        // A row and its content view are one place to tap: places are told apart by their centre.
        QList<QWidget*> fresh;
        QList<QWidget*> back;
        QSet<QString> places;
        for (QWidget* widget : tappable()) {
            const QPoint centre = widget->mapTo(top, widget->rect().center());
            const QString place = QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y());
            if (m_tapped.contains(place) || places.contains(place))
                continue;
            places << place;
            const bool left = insideNamed(widget, {"navigationBar"}) && widget->mapTo(top, widget->rect().center()).x() < width / 3;
            (left ? back : fresh) << widget;
        }
        QList<QWidget*>& choices = fresh.isEmpty() ? back : fresh;
        if (choices.isEmpty()) {
            note(QStringLiteral("nothing left to tap"));
            return;
        }
        QWidget* widget = choices.at(m_random.below(int(choices.size())));
        const QPoint centre = widget->mapTo(top, widget->rect().center());
        m_tapped << QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y());
        note(QStringLiteral("tap %1").arg(describe(widget, top)));
        timed(m_step, [&] { m_driver.tap(widget); });
        settle();
    }
    if (isShown(*screen))
        comeBackTo(screen);
}
