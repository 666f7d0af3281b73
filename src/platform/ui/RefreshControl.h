#pragma once

#include "platform/ui/Gesture.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractScrollArea;
class TimerHandle;

// What the refresh header and the load-more footer share. The control lies over one edge of a
// scroll area's viewport (inside the area's content insets) and shows while it is pulled and
// while it is busy; when busy it plays the frames "refresh_001" … "refresh_030" on the
// scheduler. A pull is a finger drag that starts with the area scrolled to the control's edge
// (read from the area's vertical scroll bar) and goes on past the control's height away from
// that edge; released there, the control begins. Beginning runs the owner's action (not when
// busy already); the control stays busy until the owner ends it. It goes with the area.
class RefreshControl : public QWidget, protected PressFollower {
public:
    using Action = std::function<void()>;
    enum class State { Idle, Pulling, Refreshing };

    static constexpr int kFrameCount = 30;
    static constexpr double kFrameInterval = 1.0 / kFrameCount;

    ~RefreshControl() override;

    QAbstractScrollArea* scrollArea() const { return m_area; }

    // Does nothing while busy; otherwise shows, plays the frames and runs the action.
    void beginRefreshing();
    // Does nothing unless busy.
    void endRefreshing();
    bool isRefreshing() const { return m_state == State::Refreshing; }
    State state() const { return m_state; }

    // The frame on show (0 … kFrameCount - 1).
    int currentFrame() const { return m_frame; }
    // The frames, from the resources.
    static QList<QPixmap> frames();

protected:
    enum class Edge { Top, Bottom };
    RefreshControl(QAbstractScrollArea* area, Edge edge, int height, Action action);

    // After each change of state: the labels show what they should.
    virtual void stateChanged(State previous) = 0;
    // The labels to the right of the frame, as many as show.
    virtual QList<QWidget*> visibleLabels() const = 0;
    // Whether the frame shows now.
    virtual bool showsFrame() const { return true; }

    void setAction(Action action) { m_action = std::move(action); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool pressBegan(const Press& press) override;
    void pressMoved(const Press& press) override;
    void pressReleased(const Press& press) override;
    bool pressTaken(PressFollower* taker) override;

    // Lays the labels out beside the frame.
    void layoutLabels();

private:
    bool atEdge() const;
    // Where the frame goes and where the labels start, for the present labels.
    QRect frameRect(int* labelsLeft, int* labelsWidth) const;
    void place();
    void setState(State state);
    void showAsNeeded();
    void dropPull();
    void startFrames();
    void stopFrames();

    QAbstractScrollArea* m_area;
    Edge m_edge;
    int m_height;
    Action m_action;
    State m_state = State::Idle;
    // How far the finger has pulled away from the edge, in points.
    double m_pulled = 0;
    int m_frame = 0;
    QList<QPixmap> m_frames;
    std::shared_ptr<TimerHandle> m_ticker;
};
