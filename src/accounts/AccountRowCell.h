#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A row of the enterprise centre and of the profile editor: an icon and a text on the left, the
// "arrow" (8 x 14) 24 points from the right edge, and what the row shows besides (a value
// text, an avatar, a line along its bottom). Those parts are made once per cell and only shown
// by the rows that use them, so a cell that is used again for another row keeps none of the
// old row's parts on show.
class AccountRowCell : public TableViewCell {
public:
    static constexpr const char* kIdentifier = "cell";

    explicit AccountRowCell(QWidget* parent = nullptr);

    ImageView* arrow() const { return m_arrow; }
    // The arrow's distance from the row's top.
    void setArrowTop(double top);

    // Made on first use, shown from then until the cell is used again.
    Label* valueLabel();
    ImageView* avatar();
    QWidget* divider();

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    ImageView* m_arrow;
    double m_arrowTop = 17.5;
    QPointer<Label> m_value;
    QPointer<ImageView> m_avatar;
    QPointer<QWidget> m_divider;
};
