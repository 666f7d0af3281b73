#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// One conversation of the enterprise's list: the partner and the last message.
struct PrivateMsgModel {
    QString chat_with_user_id;  // the partner's user id: the key of the conversation
    QString nickname;
    QString head_pic;           // picture key of the partner's avatar
    QString sex;                // "0" female, anything else male
    QString age;
    QString real_name;          // not empty when the partner's identity is certified
    QString msg_status;         // "new" while the conversation holds unread messages
    QString type;               // of the last message: "0" text, "1" picture
    QString content;            // of the last message
    QString send_time;          // of the last message, as the server formats it
    QString ID;
    QString username;
    QString sign;
    QString add_time;

    static PrivateMsgModel fromJson(const QJsonObject& json)
    {
        PrivateMsgModel model;
        ModelMapper::fill(json, {{"chat_with_user_id", &model.chat_with_user_id},
                                 {"nickname", &model.nickname},
                                 {"head_pic", &model.head_pic},
                                 {"sex", &model.sex},
                                 {"age", &model.age},
                                 {"real_name", &model.real_name},
                                 {"msg_status", &model.msg_status},
                                 {"type", &model.type},
                                 {"content", &model.content},
                                 {"send_time", &model.send_time},
                                 {"id", &model.ID},
                                 {"username", &model.username},
                                 {"sign", &model.sign},
                                 {"add_time", &model.add_time}});
        return model;
    }
};
