/*
 * Holds a mission with its publisher and taker as the detail screen receives it, filled in one
 * mapping call from a JSON object. Text fields take the key of the same name; ID and time are
 * 64-bit integers and lat and lng are doubles, and all four start at zero.
 */
#pragma once

#include "platform/core/ModelMapper.h"

#include <QJsonObject>
#include <QString>

// A mission as its detail shows it: the mission, its publisher and its taker. Every field is
// filled from the JSON key of the same name; "ID" is its own key, so the answer's "id" does not
// reach it.
struct getTask {
    QString address;
    QString background_color;
    QString comment_count;
    QString head_pic;
    // Read as a 64-bit integer rather than text, unlike the other identifiers such as user_id and
    // taker_user_id.
    qint64 ID = 0;
    // Coordinates are kept as numbers, not text, and stay 0.0 until the mapping writes them.
    double lat = 0.0;
    double lng = 0.0;
    QString mission_describe;
    QString mission_status;
    QString money;
    QString nickname;
    QString pic_url;
    QString sex;
    QString text;
    QString user_id;
    QString pay_status;
    QString comment_user_head_pic;
    QString viewtime;
    QString age;
    QString grab_user_head_pic;
    QString taker_user_id;
    QString grab_user_real_name;
    QString real_name;
    QString click_type;
    QString joined_number;
    QString max_join_number;
    QString click_web_url;
    // A 64-bit integer like ID, starting at zero, while the similar `viewtime` stays text.
    qint64 time = 0;

    static getTask fromJson(const QJsonObject& json)
    {
        getTask m;
        // Each pair ties a JSON key to the field it fills; the pointers point into the local `m`,
        // which is returned by value once filled.
        ModelMapper::fill(json, {
            {"address", &m.address},
            {"background_color", &m.background_color},
            {"comment_count", &m.comment_count},
            {"head_pic", &m.head_pic},
            {"ID", &m.ID},
            {"lat", &m.lat},
            {"lng", &m.lng},
            {"mission_describe", &m.mission_describe},
            {"mission_status", &m.mission_status},
            {"money", &m.money},
            {"nickname", &m.nickname},
            {"pic_url", &m.pic_url},
            {"sex", &m.sex},
            {"text", &m.text},
            {"user_id", &m.user_id},
            {"pay_status", &m.pay_status},
            {"comment_user_head_pic", &m.comment_user_head_pic},
            {"viewtime", &m.viewtime},
            {"age", &m.age},
            {"grab_user_head_pic", &m.grab_user_head_pic},
            {"taker_user_id", &m.taker_user_id},
            {"grab_user_real_name", &m.grab_user_real_name},
            {"real_name", &m.real_name},
            {"click_type", &m.click_type},
            {"joined_number", &m.joined_number},
            {"max_join_number", &m.max_join_number},
            {"click_web_url", &m.click_web_url},
            {"time", &m.time},
        });
        return m;
    }
};
