#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class Label;
class TimerHandle;

// The busy indicator: a dark rounded box with turning spokes and an optional text
// ("发送中..."), over a view whose touches it holds back until hidden. It goes with the view.
// Object name "spinner".
class Spinner : public QWidget {
public:
    static Spinner* showOver(QWidget* view, const QString& text = {});
    // Hides every spinner shown over the view; returns how many.
    static int hideFrom(QWidget* view);
    // The spinners now on screen in the window that holds `anyWidget` (the key window when null).
    static QList<Spinner*> visibleSpinners(QWidget* anyWidget = nullptr);

    ~Spinner() override;

    QString text() const;
    QWidget* coveredView() const { return m_view.data(); }
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Spinner(QWidget* host, QWidget* view, const QString& text);
    void layoutOver();

    QPointer<QWidget> m_view;
    Label* m_label;
    QRect m_box;
    int m_phase = 0;
    std::shared_ptr<TimerHandle> m_ticker;
    bool m_dismissed = false;
};
