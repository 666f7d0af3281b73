#pragma once

#include "StubRandom.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class ScreenDriver;
class ViewController;
class VirtualScheduler;
class Window;

// Walks a screen the way a curious person does, against a server that cannot be trusted: lets
// its requests be answered, types into its fields, taps what it offers (buttons, rows, bar
// items, pictures that open something) in an order drawn from the seed, and comes back from
// whatever a tap opened. It notes each step, and the longest the event loop was ever busy in
// one go: a screen that freezes shows there.
class ScreenWalker {
public:
    ScreenWalker(Window& window, ScreenDriver& driver, VirtualScheduler& scheduler, std::function<int()> inFlight,
                 quint64 seed);

    // Lets the requests in flight be answered (and those their answers start), as long as the
    // client's own time-outs let them go on, and the clock run on long enough for toasts to go
    // and for the pushes and pops that follow them.
    void settle();
    // Types into the screen's fields, then taps up to `taps` things, each followed by settle().
    // Ends early once the screen has left the window.
    void tapAround(const std::shared_ptr<ViewController>& screen, int taps);
    // Takes away whatever is presented over the window's root (alerts, sheets, viewers).
    void dismissPresented();

    // Whether the screen is still in the window: in a stack shown there, or presented there.
    bool isShown(const ViewController& screen) const;

    // What happened, one line a step, for a failure message.
    QString trail() const { return m_trail.join('\n'); }
    void note(const QString& step);
    // The longest the event loop was busy in one go, and in which step.
    double longestBusySeconds() const { return m_longestBusyMs / 1000.0; }
    QString longestBusyStep() const { return m_longestBusyStep; }
    // The most widgets the window held after a step, and after which: a screen that makes a
    // widget per item of a server list shows there, whatever the machine's speed.
    int mostWidgets() const { return m_mostWidgets; }
    QString mostWidgetsStep() const { return m_mostWidgetsStep; }
    // Requests still unanswered when a settle gave up waiting; later settles wait for none.
    int unanswered() const { return m_unanswered; }

private:
    QList<QWidget*> tappable() const;
    void typeIntoFields(const std::shared_ptr<ViewController>& screen);
    void comeBackTo(const std::shared_ptr<ViewController>& screen);
    // Runs one step of work and notes how long it kept the event loop.
    void timed(const QString& step, const std::function<void()>& work);
    void pump();

    Window& m_window;
    ScreenDriver& m_driver;
    VirtualScheduler& m_scheduler;
    std::function<int()> m_inFlight;
    StubRandom m_random;
    QStringList m_trail;
    QStringList m_tapped;
    qint64 m_longestBusyMs = 0;
    QString m_longestBusyStep;
    QString m_step;
    int m_unanswered = 0;
    int m_mostWidgets = 0;
    QString m_mostWidgetsStep;
};
