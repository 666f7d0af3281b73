#pragma once

#include "missions/TakerTableViewCell.h"
#include "platform/ui/Button.h"

// A taker on the confirmation screen: an unfinished taker has a tick ("unfinished", "finished"
// while ticked) and reads "未完成" or, ticked, "已完成"; a finished one shows the "finished"
// picture and "已完成".
class SURETableViewCell : public TakerTableViewCell {
public:
    explicit SURETableViewCell(const QString& reuseIdentifier);

    void select(bool selected);

    Button* CompletBtn() const { return m_CompletBtn; }
    ImageView* CompleteImage() const { return m_CompleteImage; }

protected:
    void showMark() override;
    void placeMark(const QRect& frame) override;

private:
    Button* m_CompletBtn = nullptr;
    ImageView* m_CompleteImage = nullptr;
};
