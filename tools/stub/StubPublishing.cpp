/*
 * Answers the publishing requests by API path: home counters, the mission types, the school search
 * and publishing a mission. Types and schools are static tables built on first use and shared by
 * the search and by sendMission, which accepts a mission type id and school ids only if they
 * appear in them. sendMission checks the fields, derives the per-taker amount, the places and the
 * total cost, and adds the record to the shared missions store with pay and mission status "0";
 * counters reads that store and the messages store.
 */
#include "StubPublishing.h"

#include "StubMessages.h"
#include "StubMissions.h"
#include "StubMoney.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>

StubPublishing::StubPublishing(StubWorld& world)
    : StubArea(world)
{
}

// Ids are strings compared with the request's mission_type_id text, so "01" matches nothing.
const QList<StubPublishing::MissionType>& StubPublishing::missionTypes()
{
    // The sample missions' six types first, with their colours.
    static const QList<MissionType> types = {
        {"1", "跑腿代购", "#ff8a65"},  {"2", "问卷调查", "#4db6ac"},  {"3", "校园推广", "#7986cb"},
        {"4", "兼职家教", "#f06292"},  {"5", "活动拍照", "#ffb74d"},  {"6", "传单派发", "#9575cd"},
        {"7", "餐饮帮工", "#a1887f"},  {"8", "展会协助", "#4fc3f7"},  {"9", "数据录入", "#81c784"},
        {"10", "网络推广", "#ba68c8"}, {"11", "翻译校对", "#e57373"}, {"12", "设计制作", "#64b5f6"},
    };
    return types;
}

const QList<StubPublishing::School>& StubPublishing::schools()
{
    // Built once on first call; ids run from 101 in the order names are added.
    static const QList<School> list = [] {
        QList<School> made;
        QSet<QString> names;
        int next = 101;
        // A name already present is skipped without taking an id, so ids stay consecutive; the
        // city-and-kind pair that repeats one of the first five names is dropped this way.
        const auto add = [&](const QString& name) {
            if (names.contains(name))
                return;
            names.insert(name);
            made.append({QString::number(next++), name});
        };
        for (const char* name : {"复旦大学", "上海交通大学", "同济大学", "华东师范大学", "上海大学"})
            add(QString::fromUtf8(name));
        const char* const cities[] = {"北京", "上海", "天津", "重庆", "南京", "杭州", "苏州", "武汉", "长沙", "广州",
                                      "深圳", "成都", "西安", "郑州", "济南", "青岛", "大连", "沈阳", "长春", "哈尔滨",
                                      "合肥", "福州", "厦门", "南昌", "昆明", "贵阳", "南宁", "兰州", "太原", "石家庄"};
        const char* const kinds[] = {"大学", "师范大学", "理工大学", "医科大学", "财经大学",
                                     "工业大学", "外国语学院", "艺术学院", "职业技术学院", "体育学院"};
        // 30 cities × 10 kinds, in city order.
        for (const char* city : cities)
            for (const char* kind : kinds)
                add(QString::fromUtf8(city) + QString::fromUtf8(kind));
        return made;
    }();
    return list;
}

QList<StubPublishing::School> StubPublishing::search(const QString& text, int limit)
{
    QList<School> found;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return found;
    for (const School& school : schools()) {
        // Case-insensitive substring match over the list in order, so the first five schools come
        // first in any result that includes them.
        if (school.name.contains(wanted, Qt::CaseInsensitive))
            found.append(school);
        if (found.size() >= limit)
            break;
    }
    return found;
}

QJsonObject StubPublishing::answer(const StubRequest& request)
{
    if (request.api == "v3/vkt/api/index")
        return counters(request);
    if (request.api == "v3/vkt/api/get_mission_type")
        return types();
    if (request.api == "v3/vkt/api/search_school")
        return searchSchool(request);
    if (request.api == "v3/vkt/api/send_mission")
        return sendMission(request);
    return {};
}

QJsonObject StubPublishing::counters(const StubRequest& request) const
{
    // Sign-ups on the account's missions not yet completed, and the missions under way whose
    // takers' work is still to be confirmed.
    qint64 signUps = 0;
    qint64 toConfirm = 0;
    for (const QJsonObject& mission : world().missions->all()) {
        if (mission.value("_owner").toInteger() != request.userId)
            continue;
        const QString status = mission.value("mission_status").toString();
        if (status == "3")
            continue;
        const QJsonArray takers = mission.value("_takers").toArray();
        signUps += takers.size();
        // need_confirm counts missions, not takers: one under way with at least one unfinished
        // taker adds 1, however many are unfinished.
        if (status == "1") {
            for (const QJsonValue& taker : takers) {
                if (!taker.toObject().value("finished").toBool()) {
                    ++toConfirm;
                    break;
                }
            }
        }
    }
    return StubReply::ok(QJsonObject{{"new_add", signUps},
                                     {"need_confirm", toConfirm},
                                     {"new_msg", world().messages->unreadCount(request.userId)}});
}

QJsonObject StubPublishing::types() const
{
    QJsonArray list;
    for (const MissionType& type : missionTypes())
        list.append(QJsonObject{{"id", type.id}, {"text", type.text}});
    return StubReply::ok(list);
}

QJsonObject StubPublishing::searchSchool(const StubRequest& request) const
{
    QJsonArray list;
    for (const School& school : search(request.value("school")))
        list.append(QJsonObject{{"sh_id", school.id}, {"sh_school", school.name}});
    return StubReply::ok(list);
}

QJsonObject StubPublishing::sendMission(const StubRequest& request)
{
    // A POST is always a web-link mission (kind 3); a GET is multi-taker when max_join_number is
    // present, even empty, and single-taker otherwise.
    const bool post = request.method == "POST";
    if (post) {
        // The URL signs the token alone; the mission is in the body.
        for (const auto& [key, value] : request.query)
            if (key != "token" && key != "timestamp" && key != "sig")
                return StubReply::refusal("参数错误");
    }
    // The first pair with the key wins; a missing key reads as an empty string.
    const auto field = [&](const char* key) {
        const StubQuery& pairs = post ? request.form : request.query;
        for (const auto& pair : pairs)
            if (pair.first == QLatin1String(key))
                return pair.second;
        return QString();
    };
    const bool hasPlaces = [&] {
        const StubQuery& pairs = post ? request.form : request.query;
        for (const auto& pair : pairs)
            if (pair.first == "max_join_number")
                return true;
        return false;
    }();
    const int kind = post ? 3 : (hasPlaces ? 2 : 1);
    // A GET may not carry a web link, so a link can only come by POST.
    if (!post && !field("click_web_url").isEmpty())
        return StubReply::refusal("参数错误");

    const MissionType* type = nullptr;
    // Type and schools must be in the static tables; an unknown id refuses the whole mission.
    for (const MissionType& each : missionTypes())
        if (each.id == field("mission_type_id"))
            type = &each;
    if (!type)
        return StubReply::refusal("任务类型不存在");
    const QString describe = field("describe");
    if (describe.trimmed().isEmpty())
        return StubReply::refusal("请输入详细任务内容");

    QStringList names;
    // Each comma-separated id must name a school; their names are joined into one field.
    for (const QString& id : field("school_id").split(',', Qt::SkipEmptyParts)) {
        QString name;
        for (const School& school : schools())
            if (school.id == id)
                name = school.name;
        if (name.isEmpty())
            return StubReply::refusal("学校不存在");
        names << name;
    }
    if (names.isEmpty())
        return StubReply::refusal("请输入学校");

    // "money" is the amount for one school: one taker's commission, or places × commission.
    const qint64 perSchool = StubMoney::cents(field("money"));
    qint64 places = 1;
    if (kind >= 2) {
        bool ok = false;
        places = field("max_join_number").toLongLong(&ok);
        // An empty or non-numeric max_join_number fails here, as does a number outside 2 to
        // 100000.
        if (!ok || places < 2 || places > 100000)
            return StubReply::refusal("人数不能小于2");
    }
    // The per-taker share, in whole cents rounded down, must reach 200: "10.00" for 4 places gives
    // 250 and passes, while "7.99" gives 199 and is refused.
    if (perSchool < 0 || perSchool / places < 200)
        return StubReply::refusal("金额不能小于2元");
    if (kind == 3 && field("click_web_url").isEmpty())
        return StubReply::refusal("请输入网址");

    const QDateTime now = QDateTime::currentDateTime();
    // For 2 schools, 4 places and "10.00", this gives money "2.50", max_join_number "8" and
    // _total_cents 2000.
    QJsonObject mission{
        {"batch_id", QString()},
        {"mission_describe", describe},
        {"money", StubMoney::yuan(perSchool / places)},
        {"creat_time", now.toString("yyyy-MM-dd HH:mm")},
        {"pay_status", "0"},
        {"mission_status", "0"},
        {"text", type->text},
        {"background_color", type->colour},
        {"sh_school", names.join("、")},
        {"pic_url", field("pic")},
        {"max_join_number", QString::number(places * names.size())},
        {"joined_number", "0"},
        {"grab_user_count", "0"},
        {"taker_user_id", QString()},
        {"lat", field("lat")},
        {"lng", field("lng")},
        {"address", field("address")},
        {"viewtime", "0"},
        {"click_type", kind == 3 ? "1" : "0"},
        {"click_web_url", field("click_web_url")},
        {"_owner", request.userId},
        {"_kind", kind},
        {"_published", now.toSecsSinceEpoch()},
        {"_total_cents", perSchool * names.size()},
        {"_takers", QJsonArray()},
    };
    // The reply carries the new mission id returned by the store.
    const qint64 id = world().missions->add(mission);
    return StubReply::ok(id, "发布成功");
}
