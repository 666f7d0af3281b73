#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// One row of the wallet's ledger, as the server sends it.
struct MoneyModel {
    QString text;              // the movement's short label, in the badge
    QString mission_describe;  // its description line
    QString handle_time;       // when, as sent
    QString handle_money;      // how much, as sent

    static MoneyModel fromJson(const QJsonObject& json)
    {
        MoneyModel model;
        ModelMapper::fill(json, {{"text", &model.text},
                                 {"mission_describe", &model.mission_describe},
                                 {"handle_time", &model.handle_time},
                                 {"handle_money", &model.handle_money}});
        return model;
    }
};
