#pragma once

#include "messages/ChatRows.h"
#include "models/messages/ChatRecordModel.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <QSizeF>

#include <functional>

class ImageView;
class Label;
class RemoteImageLoader;
class StretchableImageView;
class UICopyLable;

// One row of the chat: the time line, the writer's round avatar and the bubble with the text or
// one picture; the other user's rows on the left, the enterprise's on the right. Rows are
// measured and drawn with the same rule, so that the bubble and the row agree.
class ChatRecordCell : public TableViewCell {
public:
    static constexpr double kFontSize = 15;
    static constexpr int kAvatarThumbnail = 70;

    struct Actions {
        std::function<void()> avatarTapped;   // the other user's avatar
        std::function<void()> pictureTapped;  // a picture bubble
    };

    // The bounding box of a row's text in the 15-point system font: within W - 130 by 10000
    // for a text, within 60 by 60 for a picture, whose key text is what is measured (so that a
    // picture box is at most 60 x 60). Whole points.
    static QSizeF sizeWithText(const QString& text, bool picture, int W);
    // The text's height + 65.
    static double heightForRow(const QString& text, bool picture, int W);
    // The 70 x 70 thumbnail of a picture key on the picture host.
    static QString thumbnailUrl(const QString& key);

    ChatRecordCell(const ChatRecordModel& record, const ChatRow& row, int W, RemoteImageLoader& loader,
                   Actions actions);

    // The avatar's thumbnail URL.
    QString avatarUrl() const { return m_avatarUrl; }
    Label* timeLine() const { return m_time; }
    ImageView* avatar() const { return m_avatar; }
    StretchableImageView* bubble() const { return m_bubble; }
    // The text of a text row; none on a picture row.
    UICopyLable* textBubble() const { return m_text; }
    // The picture of a picture row; none on a text row.
    ImageView* picture() const { return m_picture; }

private:
    QString m_avatarUrl;
    Label* m_time = nullptr;
    ImageView* m_avatar = nullptr;
    StretchableImageView* m_bubble = nullptr;
    UICopyLable* m_text = nullptr;
    ImageView* m_picture = nullptr;
};
