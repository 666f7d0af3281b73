#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Button;
class TimerHandle;

// The countdown of a text-message code button. `start` (after a "true" code answer) makes the
// button take no taps and ticks every second on the scheduler: the title becomes the seconds
// left ("59" after the first second … "1"), and at 0 the idle title comes back, the button
// takes taps again and the ticking stops. Starting while it counts starts again from 60 with the
// one timer. Each screen says whether the button looks different while it counts: the look
// hook runs with true when counting starts and false when it ends. A tick never touches a
// button that is gone.
class CodeButtonCountdown {
public:
    using Look = std::function<void(Button* button, bool counting)>;

    static constexpr double kSeconds = 60.0;

    explicit CodeButtonCountdown(Button* button, QString idleTitle = QStringLiteral("获取验证码"),
                                 Look look = {});
    ~CodeButtonCountdown();

    CodeButtonCountdown(const CodeButtonCountdown&) = delete;
    CodeButtonCountdown& operator=(const CodeButtonCountdown&) = delete;

    void start();
    bool isCounting() const;
    double remaining() const { return m_state->remaining; }

private:
    struct State {
        QPointer<Button> button;
        QString idleTitle;
        Look look;
        double remaining = 0;
        std::shared_ptr<TimerHandle> timer;
    };
    static void tick(const std::shared_ptr<State>& state);
    static void setCounting(State& state, bool counting);

    std::shared_ptr<State> m_state;
};
