#pragma once

#include "platform/ui/PaintedText.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Label;
class TimerHandle;

// A short message in a dark translucent rounded box, centred over a view, removed after a
// number of seconds (on the scheduler's clock). Several can stand at once. Toasts sit in the
// window's overlay layer and let touches through. The text is plain text, wrapped to the box.
// Object name "toast"; its text is the label "toastText".
//
// A toast belongs to the view it stands over: it shows only while that view shows. A screen
// covered by a push or a full-screen presentation, or left for another tab, hides its toasts
// with its view, and a popped screen takes them along; they keep counting meanwhile and may
// end unseen. When the view shows again, its toasts that are still running stand over it
// where it is then. A toast over the window itself always shows.
class Toast : public QWidget, public PaintsBackground {
public:
    // Text only, in the 14-point system font.
    static Toast* showText(QWidget* view, const QString& text, double seconds = 1.0,
                           std::function<void()> completion = {});
    // Text only, its box centred `yOffset` points below the view's centre (above it when
    // negative): a message that should not cover what the middle of the view shows.
    static Toast* showTextAt(QWidget* view, const QString& text, int yOffset, double seconds = 1.0,
                             std::function<void()> completion = {});
    // A picture above the text.
    static Toast* showImage(QWidget* view, const QPixmap& image, const QString& text, double seconds = 1.0,
                            std::function<void()> completion = {});

    // The toasts now on screen in the window that holds `anyWidget` (the key window when null).
    static QList<Toast*> visibleToasts(QWidget* anyWidget = nullptr);

    ~Toast() override;

    QString text() const;
    bool hasImage() const { return !m_image.isNull(); }

    // Removes the toast now; the completion runs once.
    void dismiss();

    QColor paintedBackground() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Toast(QWidget* host, const QPixmap& image, const QString& text, std::function<void()> completion);
    static Toast* present(QWidget* view, const QPixmap& image, const QString& text, double seconds,
                          std::function<void()> completion, int yOffset = 0);
    void layoutOver(QWidget* view, int yOffset);
    // Watches the view the toast stands over, when that is not its host.
    void follow(QWidget* view, int yOffset);
    // Shows or hides the toast as its view shows or not.
    void showWithView();
    // Wraps the text to as many lines as a box `height` pixels high holds.
    void fitLinesTo(int height);

    QPixmap m_image;
    Label* m_label;
    std::function<void()> m_completion;
    std::shared_ptr<TimerHandle> m_timer;
    QPointer<QWidget> m_view;  // the view followed; null over the host itself
    bool m_followsView = false;
    int m_yOffset = 0;
    bool m_dismissed = false;
};
