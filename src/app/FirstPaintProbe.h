#pragma once

#include <QObject>
#include <QString>

class Window;

// For start-up timing: ends the application at the first paint of the chosen first screen
// ("signin": the sign-in stack, "tabs": the tab bar) and prints the moment, the processor time
// and the peak memory (StartupReport). Used by the start-up benchmark through --exit-when-shown.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(Window* window, const QString& screen, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showsChosenScreen() const;

    Window* m_window;
    QString m_screen;
    bool m_done = false;
};
