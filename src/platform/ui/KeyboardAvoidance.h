#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

struct Notification;
class ObservationToken;
class ViewController;

// Keeps a screen's inputs above the keyboard: on the keyboard's will-show it moves the
// screen's view up, on will-hide it puts it back. It holds the screen weakly: once the screen
// is gone it does nothing. A screen keeps its helper as a member, so that it stops with it.
//
// The inputs it cares for are its adaptive views; with none given, every input counts. When
// the keyboard comes up for an input that does not count, the view stays (or goes back) where
// it rests.
//
// How far the view moves:
// - LiftByKeyboardHeight: by the keyboard's height (the view's top at minus the height when
//   it rests at 0).
// - KeepInputVisible: just enough that the edited input's bottom is kGap points above the
//   keyboard; not at all when it already is.
// A screen that wants something else sets its own willShow / willHide; they replace the
// movement for that event and get the screen and the keyboard's frame. willShow runs only for
// inputs that count; willHide runs on every will-hide.
class KeyboardAvoidance {
public:
    enum class Mode { LiftByKeyboardHeight, KeepInputVisible };

    struct KeyboardInfo {
        int height = 0;
        double duration = 0.0;
        QRect frame;             // in the window's coordinates
        QWidget* input = nullptr;  // the input being edited, on will-show
    };
    using Handler = std::function<void(ViewController& screen, const KeyboardInfo& keyboard)>;

    static constexpr int kGap = 10;

    explicit KeyboardAvoidance(std::weak_ptr<ViewController> screen, QList<QWidget*> adaptiveViews = {},
                               Mode mode = Mode::LiftByKeyboardHeight);
    ~KeyboardAvoidance();
    KeyboardAvoidance(const KeyboardAvoidance&) = delete;
    KeyboardAvoidance& operator=(const KeyboardAvoidance&) = delete;

    void setWillShow(Handler handler) { m_willShow = std::move(handler); }
    void setWillHide(Handler handler) { m_willHide = std::move(handler); }

    // Whether the helper has moved the view away from where it rests.
    bool isLifted() const { return m_restingAt.has_value(); }

private:
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);
    std::shared_ptr<ViewController> liveScreen(const Notification& notification) const;
    bool counts(const QWidget* input) const;
    void moveBack(QWidget* view);

    std::weak_ptr<ViewController> m_screen;
    QList<QPointer<QWidget>> m_adaptiveViews;
    Mode m_mode;
    Handler m_willShow;
    Handler m_willHide;
    std::optional<QPoint> m_restingAt;
    std::shared_ptr<ObservationToken> m_showToken;
    std::shared_ptr<ObservationToken> m_hideToken;
};
