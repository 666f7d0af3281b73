/*
 * Holds one saved common reply, filled from the server's JSON by a single mapping call.
 */
#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// One saved common reply.
struct NormalTextModel {
    QString user_id;   // its owner
    QString content;
    QString add_date;
    QString ID;        // sent when deleting it

    static NormalTextModel fromJson(const QJsonObject& json)
    {
        NormalTextModel model;
        // The lowercase JSON key "id" fills `ID`, which is the value sent back when deleting the
        // reply.
        ModelMapper::fill(json, {{"user_id", &model.user_id},
                                 {"content", &model.content},
                                 {"add_date", &model.add_date},
                                 {"id", &model.ID}});
        return model;
    }
};
