#pragma once

#include "models/messages/PrivateMsgModel.h"
#include "platform/ui/TableViewCell.h"

#include <QColor>
#include <QString>

class ColorView;
class ImageView;
class Label;

// One conversation of the messages tab: the partner's round avatar (with the certification
// badge when certified and a red dot while unread messages wait), the name with a box of sex
// and age, the time of the last message on the name's line and the last message under it.
class PrivateMsgCell : public TableViewCell {
public:
    static constexpr QColor kFemaleBox{248, 143, 180};
    static constexpr QColor kMaleBox{140, 176, 234};

    // The row's height on a screen `W` points wide.
    static double heightForRow(int W);
    // The last message as the row shows it: "[图片]" for a picture, the text for a text, nothing
    // for another type.
    static QString lastMessage(const PrivateMsgModel& model);
    static bool isFemale(const PrivateMsgModel& model) { return model.sex == QLatin1String("0"); }
    static bool isCertified(const PrivateMsgModel& model) { return !model.real_name.isEmpty(); }
    static bool isUnread(const PrivateMsgModel& model) { return model.msg_status == QLatin1String("new"); }
    // The 70 x 70 thumbnail of the avatar.
    static QString avatarUrl(const PrivateMsgModel& model);

    PrivateMsgCell(const PrivateMsgModel& model, int W);

    ImageView* avatar() const { return m_avatar; }
    ImageView* badge() const { return m_badge; }
    ColorView* unreadDot() const { return m_dot; }
    Label* nameLabel() const { return m_name; }
    ColorView* sexBox() const { return m_sexBox; }
    ImageView* sexIcon() const { return m_sexIcon; }
    Label* ageLabel() const { return m_age; }
    Label* timeLabel() const { return m_time; }
    Label* messageLabel() const { return m_message; }

private:
    ImageView* m_avatar = nullptr;
    ImageView* m_badge = nullptr;
    ColorView* m_dot = nullptr;
    Label* m_name = nullptr;
    ColorView* m_sexBox = nullptr;
    ImageView* m_sexIcon = nullptr;
    Label* m_age = nullptr;
    Label* m_time = nullptr;
    Label* m_message = nullptr;
};
