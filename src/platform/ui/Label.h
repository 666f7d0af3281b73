#pragma once

#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QLabel>

// A text in its frame: one line (the tail elided) by default; numberOfLines 0 wraps without a
// limit, n > 1 wraps to at most n lines. Vertically centred. With adjustsFontSizeToFitWidth
// a one-line text is drawn smaller until it fits. The text is plain text, drawn as it stands:
// a label never reads markup in it.
class Label : public QLabel, public ShowsText, public PaintsBackground {
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);

    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool clips);

    // The font the text is drawn with (smaller than font() when it had to shrink to fit).
    QFont effectiveFont() const;
    // The size the text needs within the given width (the label's width when 0).
    QSize sizeThatFits(int width = 0) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

    PaintedText paintedText() const override;
    QColor paintedBackground() const override { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList layoutLines(const QFont& font, double width) const;

    QColor m_textColor{Qt::black};
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lines = 1;
    bool m_adjustsFontSize = false;
    QColor m_background;
    double m_cornerRadius = 0.0;
    bool m_clips = false;
};
