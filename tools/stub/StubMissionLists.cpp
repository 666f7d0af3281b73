/*
 * Answers the enterprise's mission-management requests: paged lists of its single- or multi-taker
 * missions in one state, deleting a mission, and listing or removing a mission's takers. Missions
 * are read from and written to world().missions, and student details come from world().accounts.
 * Ownership is checked against request.userId, through ownMission() for single-mission requests
 * and inline elsewhere. Take and finish times are not stored but derived from publish time and
 * grab id, so a taker shows the same times on every answer.
 */
#include "StubMissionLists.h"

#include "StubAccounts.h"
#include "StubMissions.h"
#include "StubMoney.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

bool isMulti(const QJsonObject& mission)
{
    // Kind 1 is single-taker. Any other value, including a missing _kind that reads as 0, counts
    // as multi.
    return mission.value("_kind").toInt() != 1;
}

QString shortTime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString("MM-dd HH:mm");
}

// When a taker took the mission: some time after it went out, the same on every answer.
qint64 takenAt(const QJsonObject& mission, qint64 grabId)
{
    // 25 to 250 minutes after publication, set by the last digit of the grab id: grab id 90012
    // gives 3 × 25 = 75 minutes.
    return mission.value("_published").toInteger() + (grabId % 10 + 1) * 25 * 60;
}

// When a finished taker's work was confirmed: the moment of the confirmation in the run, else
// a few hours after the mission was taken.
qint64 doneAt(const QJsonObject& mission, const QJsonObject& taker)
{
    // Sample takers have no finished_at, so they get five hours after their take time.
    const qint64 confirmed = taker.value("finished_at").toInteger();
    return confirmed > 0 ? confirmed : takenAt(mission, taker.value("grab_id").toInteger()) + 5 * 3600;
}

}  // namespace

StubMissionLists::StubMissionLists(StubWorld& world, const QJsonObject& sample)
    : StubArea(world)
    , m_pictureBase(sample.value("wallet").toObject().value("qiniu_url").toString())
    , m_pictureSuffix(sample.value("wallet").toObject().value("big_endurl").toString())
{
}

QJsonObject StubMissionLists::answer(const StubRequest& request)
{
    if (request.api == "v3/vkt/api/get_single_mission")
        return list(request, false);
    if (request.api == "v3/vkt/api/get_multi_mission")
        return list(request, true);
    if (request.api == "v3/vkt/api/delete_mission")
        return deleteMission(request);
    if (request.api == "v3/vkt/api/get_multi_mission_join_user")
        return takers(request);
    if (request.api == "v3/vkt/api/delete_multi_mission_grab_user")
        return removeTakers(request);
    return {};
}

// Walks missions in stored order, newest first, matching owner, kind and exact status string. It
// skips page × kPageSize matches and takes up to kPageSize, so page 2 returns matches 21 to 30.
QJsonObject StubMissionLists::list(const StubRequest& request, bool multi) const
{
    const QString status = request.value("status");
    const int page = request.value("page").toInt();
    QJsonArray rows;
    int skipped = 0;
    for (const QJsonObject& mission : world().missions->all()) {
        if (mission.value("_owner").toInteger() != request.userId || isMulti(mission) != multi
            || mission.value("mission_status").toString() != status)
            continue;
        if (skipped++ < page * kPageSize)
            continue;
        // The amount to pay is what the balance payment takes for the row's batch: every place
        // at every school, where the mission itself keeps its commission.
        QJsonObject row = StubMissions::published(mission);
        // batchCents sums every mission of the owner with this batch id, so each row of a batch
        // shows the whole batch amount.
        row.insert("money", StubMoney::yuan(world().missions->batchCents(request.userId, mission.value("batch_id").toString())));
        rows.append(row);
        if (rows.size() == kPageSize)
            break;
    }
    // An empty page is a refusal that still carries an empty data array. Page 0 and later pages
    // have different messages.
    if (rows.isEmpty()) {
        QJsonObject answer = StubReply::refusal(page == 0 ? "暂无任务" : "没有更多任务了");
        answer.insert("data", rows);
        return answer;
    }
    return StubReply::ok(rows);
}

std::optional<QJsonObject> StubMissionLists::ownMission(const StubRequest& request) const
{
    const auto mission = world().missions->find(request.value("mission_id").toLongLong());
    // A mission that belongs to another account is treated as missing.
    if (!mission || mission->value("_owner").toInteger() != request.userId)
        return std::nullopt;
    return mission;
}

QJsonObject StubMissionLists::deleteMission(const StubRequest& request)
{
    const auto mission = ownMission(request);
    if (!mission)
        return StubReply::refusal("任务不存在");
    world().missions->remove(mission->value("id").toInteger());
    return StubReply::ok(QJsonValue::Undefined, "删除成功");
}

QJsonObject StubMissionLists::takers(const StubRequest& request) const
{
    const auto mission = ownMission(request);
    if (!mission)
        return StubReply::refusal("任务不存在");
    QJsonArray rows;
    for (const QJsonValue& value : mission->value("_takers").toArray()) {
        const QJsonObject taker = value.toObject();
        const QJsonObject student = world().accounts->student(taker.value("user_id").toInteger());
        const qint64 grabId = taker.value("grab_id").toInteger();
        // A taker without a finished flag counts as unfinished and gets the placeholder done_time.
        const bool finished = taker.value("finished").toBool();
        rows.append(QJsonObject{
            {"id", QString::number(grabId)},
            {"gl_mission_status", finished ? "1" : "0"},
            {"nickname", student.value("nickname")},
            {"sex", student.value("sex")},
            {"age", student.value("age")},
            {"add_time", shortTime(takenAt(*mission, grabId))},
            {"done_time", finished ? shortTime(doneAt(*mission, taker)) : QString("00-00 00:00")},
            {"head_pic", student.value("head_pic")},
            {"grab_user_id", QString::number(taker.value("user_id").toInteger())},
            {"is_real_auth", student.value("real_name").toString().isEmpty() ? "0" : "1"},
        });
    }
    QJsonObject answer = StubReply::ok(rows);
    answer.insert("qiniu_url", m_pictureBase);
    answer.insert("big_endurl", m_pictureSuffix);
    return answer;
}

QJsonObject StubMissionLists::removeTakers(const StubRequest& request)
{
    // Ids are comma-separated grab ids. Empty items are dropped, so "," alone is refused.
    const QStringList ids = request.value("id").split(',', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return StubReply::refusal("请选择要删除的用户");
    int removed = 0;
    // Works on a copy because update() changes the stored missions during the loop.
    const QList<QJsonObject> missions = world().missions->all();
    for (const QJsonObject& mission : missions) {
        if (mission.value("_owner").toInteger() != request.userId)
            continue;
        QJsonArray kept;
        for (const QJsonValue& taker : mission.value("_takers").toArray()) {
            // A listed grab id removes matching takers only from the caller's own missions.
            if (ids.contains(QString::number(taker.toObject().value("grab_id").toInteger())))
                ++removed;
            else
                kept.append(taker);
        }
        if (kept.size() != mission.value("_takers").toArray().size()) {
            // Both counts are reset to the number of takers left.
            world().missions->update(mission.value("id").toInteger(),
                                     {{"_takers", kept},
                                      {"grab_user_count", QString::number(kept.size())},
                                      {"joined_number", QString::number(kept.size())}});
        }
    }
    if (removed == 0)
        return StubReply::refusal("用户不存在");
    return StubReply::ok(QJsonValue::Undefined, QString("已删除%1位用户").arg(removed));
}
