/*
 * Builds a reusable ledger row. The constructor creates four labels and a separator with fixed
 * fonts and colours, config only sets their texts, and layoutSubviews places them by the content
 * width.
 */
#include "wallet/MOneyTableViewCell.h"

#include "platform/ui/Background.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "shell/widgets/ColorHelper.h"

MOneyTableViewCell::MOneyTableViewCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    const QColor accent = getColor(QStringLiteral("#a16dda"));
    const QColor grey = getColor(QStringLiteral("#c7c7c7"));

    m_ZYlable = new Label(content);
    m_ZYlable->setFont(systemFont(10));
    m_ZYlable->setTextAlignment(Qt::AlignCenter);
    m_ZYlable->setTextColor(Qt::white);
    m_ZYlable->setBackgroundColor(accent);

    m_TitleLable = new Label(content);
    m_TitleLable->setFont(systemFont(14));
    m_TitleLable->setTextColor(Qt::black);

    m_MoneyLable = new Label(content);
    m_MoneyLable->setFont(systemFont(15));
    m_MoneyLable->setTextAlignment(Qt::AlignCenter);
    m_MoneyLable->setTextColor(accent);

    m_TimeLable = new Label(content);
    m_TimeLable->setFont(systemFont(10));
    m_TimeLable->setTextColor(grey);

    m_line = new QWidget(content);
    fillBackground(m_line, grey);
}

void MOneyTableViewCell::config(const MoneyModel& model)
{
    m_ZYlable->setText(model.text);
    m_TitleLable->setText(model.mission_describe);
    m_MoneyLable->setText(model.handle_money);
    m_TimeLable->setText(model.handle_time);
}

void MOneyTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = contentView()->width();
    const QRectF badge(15, 15.5, 25, 19);
    // The amount is a 100-wide column that ends 15 from the right edge; at width 320 it spans x
    // 205 to 305.
    const QRectF money(width - 15 - 100, 27, 100, 15);
    m_ZYlable->setGeometry(badge.toRect());
    m_MoneyLable->setGeometry(money.toRect());
    const double titleLeft = badge.right() + 5;
    // The title fills the gap from 5 past the badge (x 45) to 10 before the amount. At width 320
    // that is 205 − 10 − 45 = 150 wide, and it is never negative on a narrow cell.
    m_TitleLable->setGeometry(QRectF(titleLeft, badge.top(), std::max(0.0, money.left() - 10 - titleLeft), 19).toRect());
    m_TimeLable->setGeometry(QRectF(badge.left(), badge.bottom() + 9, 200, 10).toRect());
    // toAlignedRect widens the half-point line to cover the whole pixel row from 68 to 69 instead
    // of rounding it away.
    m_line->setGeometry(QRectF(0, 68.5, width, 0.5).toAlignedRect());
}
