#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// One taker of a multi-taker mission. Fields the answer leaves out stay empty, which reads as
// "finished", "male" and "real-name checked" below, as the server means a missing flag.
struct SUREModel {
    QString id;                 // the taker record's own id, sent as "id"
    QString gl_mission_status;  // "0" while the work is not confirmed
    QString nickname;
    QString sex;                // "0" female
    QString age;
    QString add_time;
    QString done_time;          // "00-00 00:00" when not done
    QString head_pic;
    QString grab_user_id;       // the taker's user id, sent as "grab_user_id"
    QString is_real_auth;       // "0" without the real-name check

    bool isUnfinished() const { return gl_mission_status == QLatin1String("0"); }
    bool isFemale() const { return sex == QLatin1String("0"); }
    bool isRealNameChecked() const { return is_real_auth != QLatin1String("0"); }
    bool hasDoneTime() const { return done_time != QLatin1String("00-00 00:00"); }

    static SUREModel fromJson(const QJsonObject& json)
    {
        SUREModel m;
        ModelMapper::fill(json, {{"id", &m.id},
                                 {"gl_mission_status", &m.gl_mission_status},
                                 {"nickname", &m.nickname},
                                 {"sex", &m.sex},
                                 {"age", &m.age},
                                 {"add_time", &m.add_time},
                                 {"done_time", &m.done_time},
                                 {"head_pic", &m.head_pic},
                                 {"grab_user_id", &m.grab_user_id},
                                 {"is_real_auth", &m.is_real_auth}});
        return m;
    }
};
