#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// A row of the city picker at registration.
struct CityModel {
    QString ci_id;        // sent as "city_id"
    QString ci_province;  // the city's province
    QString ci_city;      // the row's title

    static CityModel fromJson(const QJsonObject& json)
    {
        CityModel model;
        ModelMapper::fill(json, {{"ci_id", &model.ci_id}, {"ci_province", &model.ci_province}, {"ci_city", &model.ci_city}});
        return model;
    }
};
