#pragma once

#include "models/missions/ManagedMission.h"

// One multi-taker mission of the management list.
struct DOUModel : ManagedMission {
    QString grab_user_count;  // takers so far
    QString max_join_number;  // places

    static DOUModel fromJson(const QJsonObject& json)
    {
        DOUModel m;
        m.fillMission(json);
        ModelMapper::fill(json, {{"grab_user_count", &m.grab_user_count}, {"max_join_number", &m.max_join_number}});
        return m;
    }
};
