/*
 * Acts on the widget tree of one top-level window the way a person would. A recursive walk lists
 * the widgets that show, front-most first, and finding, reading and typing work from that list or
 * from hit tests on the root. Taps, drags and keys go through QTest as real mouse, key and
 * input-method events. Alerts, toasts, spinners and the navigation stack are read from the
 * platform's widgets and controllers. waitFor and settle pump Qt's event loop and, when the
 * installed environment's scheduler is a VirtualScheduler, run its due tasks.
 */
#include "support/ScreenDriver.h"

#include "platform/core/Environment.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SceneWriter.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "support/SceneCuts.h"
#include "support/VirtualScheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Children are walked last to first, and later siblings paint over earlier ones, so the list comes
// out front-most first. A child's descendants are added before the child because they paint over
// it. Hidden widgets and separate windows are skipped with their whole subtree. A widget with an
// empty visible region is left out, but its children are still searched.
void collectVisible(QWidget* widget, QList<QWidget*>& out)
{
    const QObjectList& children = widget->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || !child->isVisible() || child->isWindow())
            continue;
        collectVisible(child, out);
        if (!child->visibleRegion().isEmpty())
            out << child;
    }
}

}  // namespace

ScreenDriver::ScreenDriver(QWidget* root)
    : m_root(root)
{
}

QWidget* ScreenDriver::root() const
{
    // The given widget stands for its top-level window. With none given, the key window is looked
    // up on every call, so the driver follows window changes.
    if (m_root)
        return m_root->window();
    return Window::keyWindow();
}

Window* ScreenDriver::window() const
{
    // Null when the root is not the platform's Window.
    return dynamic_cast<Window*>(root());
}

QList<QWidget*> ScreenDriver::visibleWidgets() const
{
    QList<QWidget*> widgets;
    if (QWidget* top = root(); top && top->isVisible())
        collectVisible(top, widgets);
    return widgets;
}

QString ScreenDriver::textOf(const QWidget* widget)
{
    // The platform Button is tried first and read through currentTitle(). The other types follow
    // in this order.
    if (const auto* button = dynamic_cast<const Button*>(widget))
        return button->currentTitle();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->toPlainText();
    // Widgets of any other type have empty text, so searching for an empty text matches them all.
    return {};
}

QList<QWidget*> ScreenDriver::findAllByText(const QString& text) const
{
    QList<QWidget*> found;
    for (QWidget* widget : visibleWidgets()) {
        if (textOf(widget) == text)
            found << widget;
    }
    return found;
}

QWidget* ScreenDriver::findByText(const QString& text) const
{
    const auto found = findAllByText(text);
    // The front-most match, since the list is ordered front-most first.
    return found.isEmpty() ? nullptr : found.first();
}

QList<QWidget*> ScreenDriver::findAllByName(const QString& objectName) const
{
    QList<QWidget*> found;
    for (QWidget* widget : visibleWidgets()) {
        if (widget->objectName() == objectName)
            found << widget;
    }
    return found;
}

QWidget* ScreenDriver::findByName(const QString& objectName) const
{
    const auto found = findAllByName(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

QWidget* ScreenDriver::tapAt(QPoint point)
{
    QWidget* top = root();
    if (!top)
        return nullptr;
    // The root takes the click when no child lies at the point.
    QWidget* target = top->childAt(point);
    if (!target)
        target = top;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(top, point));
    return target;
}

bool ScreenDriver::tap(QWidget* widget)
{
    QWidget* top = root();
    if (!widget || !top || !widget->isVisible())
        return false;
    // The centre is hit-tested in root coordinates, so a widget covered at that point is not
    // reached. For example, a button under an overlay reports false while the overlay gets the
    // click.
    const QPoint centre = widget->mapTo(top, widget->rect().center());
    QWidget* hit = tapAt(centre);
    // A hit on one of the widget's descendants, such as a label inside a button, still counts as
    // landing on it.
    return hit == widget || widget->isAncestorOf(hit);
}

bool ScreenDriver::tapText(const QString& text)
{
    return tap(findByText(text));
}

bool ScreenDriver::tapName(const QString& objectName)
{
    return tap(findByName(objectName));
}

bool ScreenDriver::tapKeys(const QString& characters)
{
    for (const QChar c : characters) {
        QWidget* key = nullptr;
        // Keys are looked up afresh for each character, after the previous tap has been delivered.
        // When several keys show the character, the last one found wins.
        for (QWidget* candidate : findAllByName(QStringLiteral("keyboardKey")))
            if (textOf(candidate) == QString(c))
                key = candidate;
        if (!key) {
            ADD_FAILURE() << "no key " << QString(c).toStdString() << " on the keyboard";
            return false;
        }
        // Stops at the first key the tap cannot reach; the characters before it stay typed.
        if (!tap(key))
            return false;
    }
    return true;
}

void ScreenDriver::pressKeys(const QString& characters)
{
    QWidget* top = root() ? root()->window() : nullptr;
    QWindow* handle = top ? top->windowHandle() : nullptr;
    if (!handle) {
        ADD_FAILURE() << "no window to type into";
        return;
    }
    for (const QChar c : characters)
        QTest::keyClick(handle, c.toLatin1());
}

void ScreenDriver::drag(QPoint from, QPoint to)
{
    QWidget* top = root();
    if (!top)
        return;
    // The widget under the press point receives the whole drag.
    QWidget* target = top->childAt(from);
    if (!target)
        target = top;
    // Like a finger: every event of the drag goes to the widget that got the press.
    const auto local = [&](QPoint p) { return target->mapFrom(top, p); };
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local(from));
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(target, local(from + (to - from) * i / kSteps));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local(to));
}

void ScreenDriver::swipeFromLeftEdge()
{
    QWidget* top = root();
    if (!top)
        return;
    const int y = top->height() / 2;
    // Starts 5 px in from the left edge at mid-height. For example, on a 400×800 root the drag
    // runs from (5,400) to (205,400).
    drag(QPoint(5, y), QPoint(5 + top->width() / 2, y));
}

bool ScreenDriver::type(QWidget* input, const QString& text)
{
    if (!tap(input))
        return false;
    // Focus can sit in a child of the input, so events go there. If the tap left focus somewhere
    // else, they go straight to the input.
    QWidget* target = QApplication::focusWidget();
    if (!target || !(target == input || input->isAncestorOf(target)))
        target = input;
    // Latin letters and digits come as key presses; other text (Chinese) as an input
    // method's commit, the way a phone keyboard delivers it.
    QString pending;
    // Runs of other characters are gathered into one commit, flushed before each key click so the
    // order of the text is kept. For example, "ab中文c" gives clicks a and b, one commit "中文", then
    // click c.
    const auto commit = [&] {
        if (pending.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(pending);
        QApplication::sendEvent(target, &event);
        pending.clear();
    };
    for (const QChar c : text) {
        // Every printable ASCII character from 0x20 to 0x7E, space and punctuation included, goes
        // as a key click.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            commit();
            QTest::keyClick(target, c.toLatin1());
        } else {
            pending += c;
        }
    }
    commit();
    return true;
}

QStringList ScreenDriver::toastTexts() const
{
    QStringList texts;
    for (Toast* toast : Toast::visibleToasts(root()))
        texts << toast->text();
    return texts;
}

QStringList ScreenDriver::spinnerTexts() const
{
    QStringList texts;
    for (Spinner* spinner : Spinner::visibleSpinners(root()))
        texts << spinner->text();
    return texts;
}

std::optional<ScreenDriver::Alert> ScreenDriver::alert() const
{
    QWidget* layer = nullptr;
    // Only the front-most alert or action sheet is described.
    for (QWidget* widget : visibleWidgets()) {
        if (widget->objectName() == "alert" || widget->objectName() == "actionSheet") {
            layer = widget;
            break;
        }
    }
    if (!layer)
        return std::nullopt;
    Alert alert;
    alert.actionSheet = layer->objectName() == "actionSheet";
    if (auto* title = layer->findChild<QLabel*>("alertTitle"))
        alert.title = title->text();
    if (auto* message = layer->findChild<QLabel*>("alertMessage"))
        alert.message = message->text();
    QList<QWidget*> buttons;
    // Action buttons come from anywhere under the layer, with hidden ones dropped. They are then
    // ordered top to bottom, and left to right within a row, by their position in the layer.
    for (QWidget* button : layer->findChildren<QWidget*>("alertAction")) {
        if (button->isVisible())
            buttons << button;
    }
    std::sort(buttons.begin(), buttons.end(), [layer](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(layer, QPoint(0, 0));
        const QPoint pb = b->mapTo(layer, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (QWidget* button : buttons)
        alert.actions << textOf(button);
    return alert;
}

bool ScreenDriver::tapAlertAction(const QString& title)
{
    for (QWidget* widget : visibleWidgets()) {
        if (widget->objectName() != "alert" && widget->objectName() != "actionSheet")
            continue;
        for (QWidget* button : widget->findChildren<QWidget*>("alertAction")) {
            if (button->isVisible() && textOf(button) == title)
                return tap(button);
        }
        // Only the front-most alert layer is searched; a title it lacks gives false without
        // looking at layers behind it.
        return false;
    }
    return false;
}

std::shared_ptr<ViewController> ScreenDriver::topViewController() const
{
    Window* w = window();
    return w ? w->topViewController() : nullptr;
}

std::shared_ptr<NavigationController> ScreenDriver::navigationController() const
{
    auto top = topViewController();
    if (!top)
        return nullptr;
    // The top screen may itself be the stack; otherwise the stack it belongs to, or null.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(top))
        return nav;
    return top->navigationController();
}

QStringList ScreenDriver::navigationTitles() const
{
    QStringList titles;
    if (auto nav = navigationController()) {
        // A screen's navigation item title is used when set; otherwise its own title.
        for (const auto& vc : nav->viewControllers())
            titles << (vc->navigationItem().title().isEmpty() ? vc->title() : vc->navigationItem().title());
    }
    return titles;
}

QString ScreenDriver::navigationBarTitle() const
{
    auto nav = navigationController();
    // Empty both without a stack and with its bar hidden.
    if (!nav || nav->isNavigationBarHidden())
        return {};
    return nav->navigationBar()->titleText();
}

bool ScreenDriver::waitFor(const std::function<bool()>& condition, int timeoutMs) const
{
    // Tasks are run here only for a VirtualScheduler. Otherwise, or with no environment installed,
    // only Qt events are processed.
    auto* scheduler = Environment::isInstalled()
        ? dynamic_cast<VirtualScheduler*>(Environment::current().scheduler.get())
        : nullptr;
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Due tasks run before each check, so a condition that they satisfy holds on the first
        // pass.
        if (scheduler)
            scheduler->runPending();
        if (condition())
            return true;
        // The deadline is checked after the condition, so a timeout of 0 still checks once.
        if (deadline.hasExpired())
            return false;
        // Each round waits at most 10 ms for events. Deferred deletions are then flushed so
        // widgets released with deleteLater are gone before the next check.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ScreenDriver::settle() const
{
    auto* scheduler = Environment::isInstalled()
        ? dynamic_cast<VirtualScheduler*>(Environment::current().scheduler.get())
        : nullptr;
    // Three rounds let an event posted by a task, or a task queued by an event, run within this
    // call. Work chained deeper than that is left for later.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (scheduler)
            scheduler->runPending();
    }
}

QJsonArray ScreenDriver::scene() const
{
    return SceneWriter::scene(root());
}

QStringList ScreenDriver::cutTexts(const QStringList& freeTexts) const
{
    return sceneCutTexts(scene(), freeTexts);
}

void ScreenDriver::shot(const QString& moment) const
{
    const QString pictures = qEnvironmentVariable("QUILLORA_SHOTS");
    const QString scenes = qEnvironmentVariable("QUILLORA_SCENE");
    // Without either variable, nothing is done, not even the test-name lookup.
    if (pictures.isEmpty() && scenes.isEmpty())
        return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, the moment alone names the files.
    QString name = test ? QStringLiteral("%1.%2-%3").arg(QString::fromUtf8(test->test_suite_name()),
                                                         QString::fromUtf8(test->name()), moment)
                        : moment;
    // For example, the moment "after tap" in suite Login, test Shows, gives
    // "Login.Shows-after_tap".
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    QWidget* top = root();
    // A failed ASSERT returns from this function only, skipping the files; the test goes on,
    // marked failed.
    ASSERT_TRUE(top) << "no window to picture";
    if (!pictures.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(pictures)) << "cannot make " << pictures.toStdString();
        const QString path = QDir(pictures).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(top->grab().save(path, "PNG")) << "cannot write " << path.toStdString();
    }
    if (!scenes.isEmpty()) {
        const QString path = QDir(scenes).filePath(name + QStringLiteral(".json"));
        EXPECT_TRUE(SceneWriter::write(top, path)) << "cannot write " << path.toStdString();
    }
}
