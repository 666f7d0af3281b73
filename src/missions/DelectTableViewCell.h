#pragma once

#include "missions/TakerTableViewCell.h"
#include "platform/ui/Button.h"

// A taker on the removal screen: every taker has a tick ("unfinished", "finished" while
// ticked); the state text tells whether the taker's work is done, ticked or not.
class DelectTableViewCell : public TakerTableViewCell {
public:
    explicit DelectTableViewCell(const QString& reuseIdentifier);

    void selsect(bool selected);

    Button* CompleteImage() const { return m_CompleteImage; }

protected:
    void showMark() override;
    void placeMark(const QRect& frame) override;

private:
    Button* m_CompleteImage = nullptr;
};
