#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AttributedString m_text;
};
