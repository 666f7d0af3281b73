/*
 * The cell always has the arrow and makes the value label, avatar and divider only when a row
 * first asks for them. Each getter shows its part, and prepareForReuse hides, clears or cancels
 * all of them, so a reused cell starts bare. layoutSubviews places the arrow after the base
 * layout.
 */
#include "accounts/AccountRowCell.h"

#include "platform/ui/Colors.h"
#include "platform/net/RemoteImageLoader.h"
#include "shell/widgets/ColorHelper.h"

// The subtitle style and the shared identifier let the table hand this cell back through its reuse
// queue.
AccountRowCell::AccountRowCell(QWidget* parent)
    : TableViewCell(Style::Subtitle, QString::fromLatin1(kIdentifier), parent)
    , m_arrow(new ImageView(contentView()))
{
    setSelectionStyle(SelectionStyle::None);
    m_arrow->setObjectName(QStringLiteral("arrow"));
    m_arrow->setImageNamed(QStringLiteral("arrow"));
}

void AccountRowCell::setArrowTop(double top)
{
    m_arrowTop = top;
    // The layout runs again at once so the arrow moves without waiting for the next layout pass.
    layoutSubviews();
}

Label* AccountRowCell::valueLabel()
{
    // The QPointer becomes null if the label is deleted elsewhere, and then a new one is made
    // here.
    if (!m_value) {
        m_value = new Label(contentView());
        m_value->setObjectName(QStringLiteral("rowValue"));
    }
    m_value->show();
    return m_value;
}

ImageView* AccountRowCell::avatar()
{
    if (!m_avatar) {
        m_avatar = new ImageView(contentView());
        m_avatar->setObjectName(QStringLiteral("rowAvatar"));
    }
    m_avatar->show();
    return m_avatar;
}

QWidget* AccountRowCell::divider()
{
    if (!m_divider) {
        m_divider = colouredView(contentView(), {}, Colors::line2);
        m_divider->setObjectName(QStringLiteral("rowDivider"));
    }
    m_divider->show();
    return m_divider;
}

void AccountRowCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    if (m_value) {
        m_value->clear();
        m_value->hide();
    }
    if (m_avatar) {
        // Any picture load aimed at the avatar is cancelled first, so a load started for the old
        // row cannot fill the emptied image later.
        RemoteImageLoader::cancel(m_avatar);
        m_avatar->setImage({});
        m_avatar->hide();
    }
    if (m_divider)
        m_divider->hide();
}

void AccountRowCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The arrow is placed after the base layout and raised, so the base layout cannot move it and
    // other content cannot cover it. For example, a row 375 wide puts it at x 351.
    m_arrow->setGeometry(QRectF(width() - 24, m_arrowTop, 8, 14).toRect());
    m_arrow->raise();
}
