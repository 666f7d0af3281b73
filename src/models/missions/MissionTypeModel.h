#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// One mission type the server offers: its identifier (sent as "mission_type_id") and its name.
struct MissionTypeModel {
    QString ID;
    QString text;

    static MissionTypeModel fromJson(const QJsonObject& json)
    {
        MissionTypeModel model;
        ModelMapper::fill(json, {{"id", &model.ID}, {"text", &model.text}});
        return model;
    }
};
