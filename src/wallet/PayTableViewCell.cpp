/*
 * Builds a payment-method row once, as children of the content view: the icon at the left, the
 * name beside it, and the check image 50 points in from the given width.
 */
#include "wallet/PayTableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

PayTableViewCell::PayTableViewCell(int width, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(Style::Subtitle, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();

    m_Image = new ImageView(content);
    m_Image->setObjectName(QStringLiteral("payMethodIcon"));
    m_Image->setGeometry(15, 10, 40, 40);

    m_lable = new Label(content);
    m_lable->setObjectName(QStringLiteral("payMethodName"));
    // The name starts past the 15-point margin, the 40-wide icon and a 9-point gap (x 64), so its
    // width is 164 − 64 = 100, over the full 60-point row.
    m_lable->setGeometry(15 + 40 + 9, 0, kNameRight - (15 + 40 + 9), kHeight);
    m_lable->setFont(systemFont(14));
    m_lable->setTextColor(Qt::black);

    m_btnimge = new ImageView(content);
    m_btnimge->setObjectName(QStringLiteral("payMethodCheck"));
    m_btnimge->setGeometry(width - 50, 15, 30, 30);
}
