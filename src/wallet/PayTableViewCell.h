#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// One payment method on the payment screen: the method's icon, its name and, when it is the
// chosen one, a check mark at the right.
class PayTableViewCell : public TableViewCell {
public:
    static constexpr int kHeight = 60;
    // Where the method's name ends, from the row's left edge.
    static constexpr int kNameRight = 15 + 40 + 9 + 100;

    // Laid out once for a row of the given width.
    PayTableViewCell(int width, const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    ImageView* Image() const { return m_Image.data(); }
    Label* lable() const { return m_lable.data(); }
    ImageView* btnimge() const { return m_btnimge.data(); }

    // 1 while the row shows the check mark, 0 otherwise.
    int SelectType() const { return m_SelectType; }
    void setSelectType(int selectType) { m_SelectType = selectType; }

private:
    QPointer<ImageView> m_Image;
    QPointer<Label> m_lable;
    QPointer<ImageView> m_btnimge;
    int m_SelectType = 0;
};
