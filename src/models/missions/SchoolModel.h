#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// One school of the search answer: its identifier (sent, joined with ",", as "school_id") and
// its name.
struct SchoolModel {
    QString sh_id;
    QString sh_school;

    static SchoolModel fromJson(const QJsonObject& json)
    {
        SchoolModel model;
        ModelMapper::fill(json, {{"sh_id", &model.sh_id}, {"sh_school", &model.sh_school}});
        return model;
    }
};
