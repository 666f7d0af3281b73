#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// One comment of a mission, as the comment list gives it; every field is the text of the JSON
// key of the same name.
struct commentModel {
    QString comment;
    QString nickname;
    QString head_pic;
    QString like;
    // "0" until the signed-in enterprise likes the comment.
    QString already_like;
    // Minutes since the comment was written.
    QString time;
    QString user_id;
    // Not empty for a certified commenter.
    QString real_name;
    QString comment_id;

    static commentModel fromJson(const QJsonObject& json)
    {
        commentModel m;
        ModelMapper::fill(json, {
            {"comment", &m.comment},
            {"nickname", &m.nickname},
            {"head_pic", &m.head_pic},
            {"like", &m.like},
            {"already_like", &m.already_like},
            {"time", &m.time},
            {"user_id", &m.user_id},
            {"real_name", &m.real_name},
            {"comment_id", &m.comment_id},
        });
        return m;
    }
};
