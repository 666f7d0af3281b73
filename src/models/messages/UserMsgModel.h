#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// A chat partner's profile as the server reports it. Every field is a text named like its
// JSON key; a field the record lacks stays unset, which the profile shows apart from an empty
// one.
struct UserMsgModel {
    // The verified full name.
    std::optional<QString> auth_real_name;
    // Read as a whole number: 0 (or nothing) is female, anything else male.
    std::optional<QString> sex;
    std::optional<QString> age;
    // The school's name.
    std::optional<QString> sh_school;
    // The account's user name, which is the phone number.
    std::optional<QString> username;
    std::optional<QString> nickname;
    std::optional<QString> head_pic;

    static UserMsgModel fromJson(const QJsonObject& json)
    {
        UserMsgModel m;
        ModelMapper::fill(json, {{"auth_real_name", &m.auth_real_name},
                                 {"sex", &m.sex},
                                 {"age", &m.age},
                                 {"sh_school", &m.sh_school},
                                 {"username", &m.username},
                                 {"nickname", &m.nickname},
                                 {"head_pic", &m.head_pic}});
        return m;
    }
};
