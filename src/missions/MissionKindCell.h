#pragma once

#include "platform/ui/TableViewCell.h"

// A row of the home tab's mission kinds: a 64-point picture at the left, the kind's name and,
// under it, what the kind is for.
class MissionKindCell : public TableViewCell {
public:
    static constexpr QColor kTitleColor{0x22, 0x22, 0x27};
    static constexpr QColor kSubtitleColor{0x8c, 0x88, 0xa0};

    explicit MissionKindCell(const QString& reuseIdentifier);

    void setKind(const QString& imageName, const QString& title, const QString& subtitle);

    void layoutSubviews() override;

private:
    // The parts exist (the base class lays them out as they are made).
    bool m_ready = false;
};
