#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// A row of the province picker at registration.
struct ProvinceModel {
    QString pr_id;        // sent back as "province_id"
    QString pr_province;  // the row's title

    static ProvinceModel fromJson(const QJsonObject& json)
    {
        ProvinceModel model;
        ModelMapper::fill(json, {{"pr_id", &model.pr_id}, {"pr_province", &model.pr_province}});
        return model;
    }
};
