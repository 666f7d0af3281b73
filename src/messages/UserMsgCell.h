#pragma once

#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <QString>

// A row of the chat partner's profile: either the header row (the round avatar and the name
// as the chat knows them) or a text row ("姓名： …", whose missing value shows in light grey).
// A cell taken back for another row drops the header's views, so that only the header row
// ever shows an avatar or a name, and only one of each.
class UserMsgCell : public TableViewCell {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("cellID");

    UserMsgCell();

    // The header row: the avatar from `headPicUrl` (nothing without one) and the name.
    void showHeader(const QString& headPicUrl, const QString& userName);
    // A text row.
    void showText(const AttributedString& text);

    // The header's views while the cell is the header row; null otherwise.
    ImageView* avatar() const { return m_avatar.data(); }
    Label* nameLabel() const { return m_name.data(); }
    // The URL the avatar was asked from.
    QString avatarUrl() const { return m_avatarUrl; }
    AttributedLabel* rowLabel() const { return m_text; }

    void layoutSubviews() override;

private:
    void dropHeader();

    AttributedLabel* m_text;
    QPointer<ImageView> m_avatar;
    QPointer<Label> m_name;
    QString m_avatarUrl;
};
