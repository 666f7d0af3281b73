/*
 * Draws a taker row on the removal screen. The base cell's mark area holds a tick button. selsect
 * sets the tick and the cell's selected flag together, and showMark writes the finished or
 * unfinished text from the model.
 */
#include "missions/DelectTableViewCell.h"

#include "missions/TickButton.h"

namespace {
constexpr double kMarkTop = 25;
}

DelectTableViewCell::DelectTableViewCell(const QString& reuseIdentifier)
    : TakerTableViewCell(reuseIdentifier, kMarkTop)
    , m_CompleteImage(TickButton::make(contentView()))
{
    m_CompleteImage->setObjectName(QStringLiteral("takerTick"));
}

void DelectTableViewCell::selsect(bool selected)
{
    m_CompleteImage->setSelected(selected);
    setSelectedFlag(selected);
}

void DelectTableViewCell::showMark()
{
    CompleteLable()->setText(model().isUnfinished() ? QStringLiteral("未完成") : QStringLiteral("已完成"));
}

void DelectTableViewCell::placeMark(const QRect& frame)
{
    if (m_CompleteImage)
        m_CompleteImage->setGeometry(frame);
}
