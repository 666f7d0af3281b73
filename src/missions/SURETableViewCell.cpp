/*
 * Shows a confirmation-screen taker's mark: showMark picks the tick button for an unfinished taker
 * or the "finished" picture for a finished one, and placeMark lays both over the same frame, so
 * only the visible one counts.
 */
#include "missions/SURETableViewCell.h"

#include "missions/TickButton.h"

namespace {
constexpr double kMarkTop = 17;
}

SURETableViewCell::SURETableViewCell(const QString& reuseIdentifier)
    : TakerTableViewCell(reuseIdentifier, kMarkTop)
    , m_CompletBtn(TickButton::make(contentView()))
    , m_CompleteImage(new ImageView(contentView()))
{
    m_CompletBtn->setObjectName(QStringLiteral("takerTick"));
    m_CompleteImage->setImageNamed(QStringLiteral("finished"));
    m_CompleteImage->hide();
}

// Keeps the tick, the "已完成"/"未完成" text and the cell's selected flag in step; showMark calls it
// again with is_selsect().
void SURETableViewCell::select(bool selected)
{
    m_CompletBtn->setSelected(selected);
    CompleteLable()->setText(selected ? QStringLiteral("已完成") : QStringLiteral("未完成"));
    setSelectedFlag(selected);
}

void SURETableViewCell::showMark()
{
    const bool unfinished = model().isUnfinished();
    m_CompletBtn->setVisible(unfinished);
    m_CompleteImage->setVisible(!unfinished);
    if (unfinished) {
        select(is_selsect());
    } else {
        CompleteLable()->setText(QStringLiteral("已完成"));
    }
}

void SURETableViewCell::placeMark(const QRect& frame)
{
    if (m_CompletBtn)
        m_CompletBtn->setGeometry(frame);
    if (m_CompleteImage)
        m_CompleteImage->setGeometry(frame);
}
