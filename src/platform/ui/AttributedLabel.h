#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"

class QTextLayout;

// A label whose text has ranges in their own colour or font (a counter whose digits are in
// the accent colour). Text outside the ranges takes the label's font and text colour; the
// alignment, the number of lines (one by default, 0 for any) and the vertical centring are a
// Label's. Lines beyond the limit are left out. text() is the plain text, so the label reads
// like any other; setting a plain text with setText drops the ranges.
class AttributedLabel : public Label {
public:
    explicit AttributedLabel(QWidget* parent = nullptr);

    AttributedString attributedText() const;
    void setAttributedText(const AttributedString& text);

    // The size the text needs within the given width (the label's width when 0).
    QSize sizeThatFits(int width = 0) const;
    QSize sizeHint() const override;

    PaintedText paintedText() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of the given width, as many as the label allows, one under
    // the other; returns the widest line's width and the lines' height.
    QSizeF layLines(QTextLayout& layout, double lineWidth) const;

    AttributedString m_text;
};
