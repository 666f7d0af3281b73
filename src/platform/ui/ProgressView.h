#pragma once

#include <QColor>
#include <QWidget>

// A thin bar across its frame (2 points high, vertically centred) filled from the left in
// the tint colour to the share given by progress, over the track colour.
class ProgressView : public QWidget {
public:
    static constexpr double kBarHeight = 2.0;

    explicit ProgressView(QWidget* parent = nullptr);

    // Between 0 and 1; values outside are taken as the nearest end. The bar shows the value
    // at once (an animation's end).
    double progress() const { return m_progress; }
    void setProgress(double progress, bool animated = false);

    QColor progressTintColor() const { return m_tint; }
    void setProgressTintColor(const QColor& color);
    QColor trackTintColor() const { return m_track; }
    void setTrackTintColor(const QColor& color);

    // The filled part, in the view's coordinates.
    QRectF filledRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0.0;
    QColor m_tint;
    QColor m_track;
};
