#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// A mission that a chat partner is doing now for the enterprise, as the list of missions in
// progress gives it. Every field is a text; "id" fills `ID`.
struct MakeSureTagertsModel {
    QString mission_describe;
    // The picture keys joined with ","; the empty text when the mission has none, unset when
    // the record does not say.
    std::optional<QString> pic_url;
    QString creat_time;
    QString take_time;
    // The record's own id: what the multi-taker confirmation sends as "id".
    QString ID;
    // "sigle" for a single-taker mission, "multi" for a multi-taker one.
    QString type;
    QString mission_id;

    static MakeSureTagertsModel fromJson(const QJsonObject& json)
    {
        MakeSureTagertsModel m;
        ModelMapper::fill(json, {{"mission_describe", &m.mission_describe},
                                 {"pic_url", &m.pic_url},
                                 {"creat_time", &m.creat_time},
                                 {"take_time", &m.take_time},
                                 {"id", &m.ID},
                                 {"type", &m.type},
                                 {"mission_id", &m.mission_id}});
        return m;
    }

    // Whether the record has pictures to make room for: any record but one whose `pic_url` is
    // the empty text.
    bool hasPictureRow() const { return !pic_url || !pic_url->isEmpty(); }

    // The keys of `pic_url` split at ",", in order.
    QStringList pictureKeys() const
    {
        if (!pic_url || pic_url->isEmpty())
            return {};
        return pic_url->split(QLatin1Char(','));
    }
};
