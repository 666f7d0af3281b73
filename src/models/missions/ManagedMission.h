#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// What every mission of the management list carries, single-taker or multi-taker.
struct ManagedMission {
    QString id;
    QString mission_describe;
    QString money;
    QString creat_time;
    QString pay_status;        // "0" while unpaid
    QString text;              // the badge text
    QString background_color;  // the badge colour, "#" and six hexadecimal digits
    QString sh_school;
    QString batch_id;

protected:
    void fillMission(const QJsonObject& json)
    {
        ModelMapper::fill(json, {{"id", &id},
                                 {"mission_describe", &mission_describe},
                                 {"money", &money},
                                 {"creat_time", &creat_time},
                                 {"pay_status", &pay_status},
                                 {"text", &text},
                                 {"background_color", &background_color},
                                 {"sh_school", &sh_school},
                                 {"batch_id", &batch_id}});
    }
};
