#pragma once

#include "models/missions/ManagedMission.h"

// One single-taker mission of the management list.
struct DANModel : ManagedMission {
    QString taker_user_id;  // the one taker, sent with the completion confirmation

    static DANModel fromJson(const QJsonObject& json)
    {
        DANModel m;
        m.fillMission(json);
        ModelMapper::fill(json, {{"taker_user_id", &m.taker_user_id}});
        return m;
    }
};
