#pragma once

#include "platform/core/ModelMapper.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

// One record of a private conversation.
struct ChatRecordModel {
    QString content;      // the text (type "0"), or the picture keys of a picture message (type "1")
    QString send_time;    // as the server formats it
    QString type;         // "0" text, "1" pictures
    QString msg_from;     // "he" when the other user wrote it; anything else: the enterprise
    QString he_head_pic;  // picture key of the other user's avatar
    QString my_head_pic;  // picture key of the enterprise's avatar
    QImage imageName;     // a picture held in memory, shown in place of the thumbnail when set

    bool isPicture() const { return type == QLatin1String("1"); }
    bool isFromPartner() const { return msg_from == QLatin1String("he"); }

    static ChatRecordModel fromJson(const QJsonObject& json)
    {
        ChatRecordModel model;
        ModelMapper::fill(json, {{"content", &model.content},
                                 {"send_time", &model.send_time},
                                 {"type", &model.type},
                                 {"msg_from", &model.msg_from},
                                 {"he_head_pic", &model.he_head_pic},
                                 {"my_head_pic", &model.my_head_pic}});
        return model;
    }
};
