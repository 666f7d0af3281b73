#pragma once

#include "models/wallet/MoneyModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A ledger row, 69 high: the movement's badge and description, its amount at the right and its
// time under the badge. The labels follow the cell's width.
class MOneyTableViewCell : public TableViewCell {
public:
    static constexpr double kHeight = 69;
    static inline const QString kReuseIdentifier = QStringLiteral("MOneyTableViewCell");

    MOneyTableViewCell();

    void config(const MoneyModel& model);

    Label* ZYlable() const { return m_ZYlable.data(); }
    Label* TitleLable() const { return m_TitleLable.data(); }
    Label* MoneyLable() const { return m_MoneyLable.data(); }
    Label* TimeLable() const { return m_TimeLable.data(); }

protected:
    void layoutSubviews() override;

private:
    QPointer<Label> m_ZYlable;
    QPointer<Label> m_TitleLable;
    QPointer<Label> m_MoneyLable;
    QPointer<Label> m_TimeLable;
    QPointer<QWidget> m_line;
};
