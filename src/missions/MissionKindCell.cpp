/*
 * Gives a subtitle-style cell fixed fonts and fixed frames: a 64-point picture at 18,18 and the
 * two texts beside it at x 91. m_ready stays false until the constructor has set the fonts, so
 * layout calls made before then only run the base layout.
 */
#include "missions/MissionKindCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

MissionKindCell::MissionKindCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier)
{
    textLabel()->setFont(systemFont(15));
    textLabel()->setTextColor(kTitleColor);
    detailTextLabel()->setFont(systemFont(15));
    detailTextLabel()->setTextColor(kSubtitleColor);
    imageView();
    m_ready = true;
    layoutSubviews();
}

void MissionKindCell::setKind(const QString& imageName, const QString& title, const QString& subtitle)
{
    imageView()->setImageNamed(imageName);
    textLabel()->setText(title);
    detailTextLabel()->setText(subtitle);
    layoutSubviews();
}

void MissionKindCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The base layout runs first, and the fixed frames below then override whatever it placed.
    if (!m_ready)
        return;
    imageView()->setGeometry(18, 18, 64, 64);
    imageView()->show();
    textLabel()->setGeometry(91, 30, 150, 20);
    detailTextLabel()->setGeometry(91, 50, 200, 20);
}
