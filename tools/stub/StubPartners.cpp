/*
 * Answers the enterprise's partner requests, chosen by API path: reporting a mission, listing what
 * a student is doing, confirming takers and showing a student's profile. Missions live in the
 * shared store reached through world(); reports stay in this object. Both confirm paths check the
 * request and then go through finishTakers, which writes the whole takers array back in one
 * update. The constructor rewrites picture fields once.
 */
#include "StubPartners.h"

#include "StubAccounts.h"
#include "StubMissions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace {

const char* const kConfirmedText = "确认成功";

// Splits a comma list, skipping empty parts; a part that is not a number becomes -1, so the list
// keeps its length and stays paired with its partner list: "12, x,,7" gives [12, -1, 7].
QList<qint64> idList(const QString& joined)
{
    QList<qint64> ids;
    for (const QString& part : joined.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        ids.append(ok ? id : -1);
    }
    return ids;
}

bool inProgress(const QJsonObject& mission)
{
    // Statuses are strings; "1" is under way, and finishTakers sets "3" once a mission is
    // completed.
    return mission.value("mission_status").toString() == "1";
}

}  // namespace

StubPartners::StubPartners(StubWorld& world)
    : StubArea(world)
{
    varyPictures();
}

void StubPartners::varyPictures()
{
    StubMissions& missions = *world().missions;
    int n = 0;
    // Changes are gathered first and applied after the walk, so the list returned by all() is not
    // changed while it is being walked.
    QList<std::pair<qint64, QString>> changes;
    for (const QJsonObject& mission : missions.all()) {
        if (!inProgress(mission) || mission.value("pic_url").toString().isEmpty())
            continue;
        // n counts only qualifying missions: n % 3 picks one picture, five pictures or no change,
        // and n % 7 picks the first picture; n = 4 gives pictures 4, 5, 6, 0 and 1.
        const int first = n % 7;
        if (n % 3 == 0) {
            changes.append({mission.value("id").toInteger(), QString("sample_photo_%1.png").arg(first)});
        } else if (n % 3 == 1) {
            QStringList keys;
            for (int k = 0; k < 5; ++k)
                keys << QString("sample_photo_%1.png").arg((first + k) % 7);
            changes.append({mission.value("id").toInteger(), keys.join(',')});
        }
        ++n;
    }
    for (const auto& [id, picUrl] : changes)
        missions.update(id, {{"pic_url", picUrl}});
}

QJsonObject StubPartners::answer(const StubRequest& request)
{
    if (request.api == "v3/mission/report_mission")
        return report(request);
    if (request.api == "v3/vkt/api/get_now_doing")
        return nowDoing(request);
    if (request.api == "v3/vkt/api/confirm_single_mission")
        return confirmSingle(request);
    if (request.api == "v3/vkt/api/confirm_multi_mission_user")
        return confirmMulti(request);
    if (request.api == "v3/vkt/api/get_user_info")
        return userInfo(request);
    return {};
}

QJsonObject StubPartners::report(const StubRequest& request)
{
    const QString content = request.value("content");
    if (content.isEmpty())
        return StubReply::refusal("请选择举报原因");
    m_reports.append({{"mission_id", request.value("mission_id")}, {"content", content}, {"by", request.userId}});
    return StubReply::ok(QJsonValue::Undefined, "举报成功");
}

QJsonObject StubPartners::nowDoing(const StubRequest& request) const
{
    // The student comes from the request's parameters, the enterprise from the session's user id;
    // only the enterprise's missions under way and the student's unfinished takes are listed.
    const qint64 student = request.value("user_id").toLongLong();
    QJsonArray records;
    for (const QJsonObject& mission : world().missions->all()) {
        if (mission.value("_owner").toInteger() != request.userId || !inProgress(mission))
            continue;
        for (const QJsonValue& value : mission.value("_takers").toArray()) {
            const QJsonObject taker = value.toObject();
            if (taker.value("user_id").toInteger() != student || taker.value("finished").toBool())
                continue;
            const qint64 grabId = taker.value("grab_id").toInteger();
            const qint64 published = mission.value("_published").toInteger();
            // The take time is made up from the record: 10 minutes after publication plus grab id
            // mod 50 minutes, so grab id 123 gives 600 + 23 × 60 = 1980 seconds after publication.
            const qint64 taken = published + 600 + (grabId % 50) * 60;
            records.append(QJsonObject{
                {"id", QString::number(grabId)},
                {"mission_id", QString::number(mission.value("id").toInteger())},
                {"type", mission.value("_kind").toInt() == 1 ? "sigle" : "multi"},
                {"mission_describe", mission.value("mission_describe")},
                {"pic_url", mission.value("pic_url")},
                // Short times, as the rows have room for: month, day and time.
                {"creat_time", QDateTime::fromSecsSinceEpoch(published).toString("MM-dd HH:mm")},
                {"take_time", QDateTime::fromSecsSinceEpoch(taken).toString("MM-dd HH:mm")},
            });
        }
    }
    return StubReply::ok(records);
}

QJsonObject StubPartners::confirmSingle(const StubRequest& request)
{
    const qint64 missionId = request.value("mission_id").toLongLong();
    const auto mission = world().missions->find(missionId);
    // Only the owner's single-taker missions are accepted; multi-taker ones go through
    // confirmMulti.
    if (!mission || mission->value("_owner").toInteger() != request.userId || mission->value("_kind").toInt() != 1)
        return StubReply::refusal("任务不存在");
    qint64 grabId = -1;
    for (const QJsonValue& taker : mission->value("_takers").toArray())
        if (taker.toObject().value("user_id").toInteger() == request.value("taker_user_id").toLongLong())
            grabId = taker.toObject().value("grab_id").toInteger();
    if (grabId < 0)
        return StubReply::refusal("接单用户不符");
    // No user ids are given, so finishTakers matches on the grab id alone.
    const QString refusal = finishTakers(request.userId, missionId, {grabId}, {});
    return refusal.isEmpty() ? StubReply::ok(QJsonValue::Undefined, kConfirmedText) : StubReply::refusal(refusal);
}

QJsonObject StubPartners::confirmMulti(const StubRequest& request)
{
    const qint64 missionId = request.value("mission_id").toLongLong();
    const auto mission = world().missions->find(missionId);
    if (!mission || mission->value("_owner").toInteger() != request.userId || mission->value("_kind").toInt() == 1)
        return StubReply::refusal("任务不存在");
    // From the chat: one taker record and its student; from the takers screen: the records
    // ticked and their students, in the same order.
    const QList<qint64> grabIds = idList(request.value("id"));
    const QList<qint64> userIds = idList(request.has("grab_user_id") ? request.value("grab_user_id")
                                                                     : request.value("user_id"));
    if (grabIds.isEmpty())
        return StubReply::refusal("请选择用户");
    // The two lists must pair up one to one; an unparsable entry still counts here and is judged
    // by finishTakers.
    if (userIds.size() != grabIds.size())
        return StubReply::refusal("选中的用户有误");
    const QString refusal = finishTakers(request.userId, missionId, grabIds, userIds);
    return refusal.isEmpty() ? StubReply::ok(QJsonValue::Undefined, kConfirmedText) : StubReply::refusal(refusal);
}

QString StubPartners::finishTakers(qint64 owner, qint64 missionId, const QList<qint64>& grabIds,
                                   const QList<qint64>& userIds)
{
    // Looked up again here, so the ownership and status checks hold for both callers.
    const auto mission = world().missions->find(missionId);
    if (!mission || mission->value("_owner").toInteger() != owner)
        return "任务不存在";
    if (!inProgress(*mission))
        return "该任务不在进行中";
    // This is a local copy: any refusal below returns before the store is updated, so a batch with
    // one bad entry finishes nobody.
    QJsonArray takers = mission->value("_takers").toArray();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (qsizetype i = 0; i < grabIds.size(); ++i) {
        bool found = false;
        for (qsizetype t = 0; t < takers.size(); ++t) {
            QJsonObject taker = takers.at(t).toObject();
            // Every taker with this grab id is marked, not just the first.
            if (taker.value("grab_id").toInteger() != grabIds[i])
                continue;
            // userIds pairs by position with grabIds; an empty list skips this check.
            if (!userIds.isEmpty() && taker.value("user_id").toInteger() != userIds[i])
                return "选中的用户有误";
            // A grab id listed twice fails here on its second pass, since the first pass marked it
            // finished.
            if (taker.value("finished").toBool())
                return "该用户已完成";
            taker.insert("finished", true);
            taker.insert("finished_at", now);
            takers.replace(t, taker);
            found = true;
        }
        if (!found)
            return "选中的用户有误";
    }
    QJsonObject changes{{"_takers", takers}};
    // Completion is judged over all takers, including those finished before this call; one still
    // unfinished leaves the status as it was.
    const bool allDone = std::all_of(takers.begin(), takers.end(),
                                     [](const QJsonValue& taker) { return taker.toObject().value("finished").toBool(); });
    if (allDone)
        changes.insert("mission_status", "3");
    // One update writes the takers and, when all are done, status "3".
    world().missions->update(missionId, changes);
    return {};
}

QJsonObject StubPartners::userInfo(const StubRequest& request) const
{
    // An empty record from the accounts means there is no such student.
    const QJsonObject student = world().accounts->student(request.value("user_id").toLongLong());
    if (student.isEmpty())
        return StubReply::refusal("用户不存在");
    // The sample's fields under the names the profile answer uses; what the sample lacks (an
    // unverified name, an age never given) the answer lacks too.
    QJsonObject record{{"nickname", student.value("nickname")}, {"head_pic", student.value("head_pic")}};
    const std::pair<const char*, const char*> fields[] = {
        {"real_name", "auth_real_name"}, {"sex", "sex"}, {"age", "age"}, {"school", "sh_school"}, {"phone", "username"}};
    for (const auto& [from, to] : fields) {
        const QJsonValue value = student.value(from);
        // Undefined, null and empty-string values are left out, but other values such as 0 are
        // copied.
        if (!value.isUndefined() && !value.isNull() && value != QJsonValue(""))
            record.insert(to, value);
    }
    return StubReply::ok(QJsonArray{record});
}
