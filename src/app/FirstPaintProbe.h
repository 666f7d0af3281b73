#pragma once

#include <QObject>
#include <QString>

class QWidget;
class Window;

// For start-up timing: ends the application once the chosen first screen ("signin": the sign-in
// stack, "tabs": the tab bar) has been painted, and prints the moment, the processor time and
// the peak memory (StartupReport). The moment is taken when the whole frame in which that
// screen first paints is done (every widget of it painted and the frame on screen), not as the
// first widget starts to paint. Used by the start-up benchmark through --exit-when-shown.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(Window* window, const QString& screen, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `widget` belongs to the chosen screen, shown as the window's root: the tab bar
    // itself, or the sign-in screen's view.
    bool isChosenScreen(const QWidget* widget) const;
    void report();

    Window* m_window;
    QString m_screen;
    bool m_painted = false;
};
