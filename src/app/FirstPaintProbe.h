#pragma once

#include "platform/net/HttpClient.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class Window;

// For start-up timing: ends the application once the chosen first screen ("signin": the sign-in
// stack, "tabs": the tab bar) has been painted, and prints the moment, the processor time and
// the peak memory (StartupReport), with the automatic sign-in's round trip when there was one.
// The moment is taken when the whole frame in which that screen first paints is done (every
// widget of it painted and the frame on screen), not as the first widget starts to paint. Used
// by the start-up benchmark through --exit-when-shown.
class FirstPaintProbe : public QObject {
public:
    using HttpTrace = decltype(HttpClient::Options::trace);

    explicit FirstPaintProbe(const QString& screen, QObject* parent = nullptr);

    // For the HTTP client's options: times the first sign-in request ("v3/vkt/login") from the
    // moment it is handed to the HTTP client (its address known, its URL signed) to the moment
    // its answer is handed back: the connection, the TLS handshake and the exchange, which no
    // client can skip.
    HttpTrace signInTrace() const;
    // Watches the window's paints from now on (until the window goes).
    void watch(Window* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SignIn;

    // Whether `widget` belongs to the chosen screen, shown as the window's root: the tab bar
    // itself, or the sign-in screen's view.
    bool isChosenScreen(const QWidget* widget) const;
    void report();

    QPointer<Window> m_window;
    QString m_screen;
    bool m_painted = false;
    // Shared with the trace, which the HTTP client may keep longer than the probe lives.
    std::shared_ptr<SignIn> m_signIn;
};
