/*
 * Holds every mission as a JSON object in one list, newest first, seeded with sample missions for
 * one owner. Keys starting with an underscore hold bookkeeping (owner, kind, publish time, total
 * cents, takers) that published() strips before a mission is sent out. Lookups, updates and
 * removals by id are linear scans. Missions that share an owner and batch id form a batch that
 * markPaid() and batchCents() treat together. m_nextId numbers the samples after seeding and then
 * each add().
 */
#include "StubMissions.h"
#include "StubMoney.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace {

// Category name and background colour, copied into each sample mission.
struct SampleType {
    const char* name;
    const char* colour;
};
constexpr SampleType kTypes[] = {
    {"跑腿代购", "#ff8a65"}, {"问卷调查", "#4db6ac"}, {"校园推广", "#7986cb"},
    {"兼职家教", "#f06292"}, {"活动拍照", "#ffb74d"}, {"传单派发", "#9575cd"},
};

const char* const kDescriptions[] = {
    "帮忙到图书馆三楼取一份打印好的资料，送到行政楼 204 室",
    "填写一份关于校园咖啡消费习惯的问卷，约五分钟",
    "在食堂门口协助发放新品试吃券，需要热情开朗",
    "周末为初二学生辅导数学两小时，地点在学校附近",
    "拍摄社团招新活动现场照片二十张以上，需自带手机",
    "在宿舍区派发健身房开业传单三百份",
    "代取快递并送到南门，物品较轻",
    "帮忙录入一批纸质问卷到表格，共一百份",
};

const char* const kSchools[] = {"复旦大学", "上海交通大学", "同济大学", "华东师范大学", "上海大学"};

// Both owner and batch id must match, so two owners can use the same batch id without mixing.
bool inBatch(const QJsonObject& mission, qint64 owner, const QString& batchId)
{
    return mission.value("_owner").toInteger() == owner && mission.value("batch_id").toString() == batchId;
}

}  // namespace

StubMissions::StubMissions(const QList<QJsonObject>& students, qint64 sampleOwner)
{
    seed(students, sampleOwner);
}

void StubMissions::seed(const QList<QJsonObject>& students, qint64 owner)
{
    // Sample times are relative to construction, so they have the same ages in every run.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int n = 0;
    // 2 kinds × 3 statuses × 30 = 180 samples. n counts through all of them to vary the fields.
    for (int kind : {1, 2}) {
        for (int status : {0, 1, 3}) {
            for (int i = 0; i < 30; ++i, ++n) {
                const SampleType& type = kTypes[n % std::size(kTypes)];
                // n = 3 gives 200 + 111 = 311 cents.
                const qint64 reward = 200 + (n * 37) % 1800;  // 2.00 … 19.99 yuan
                // Multi-taker samples have 2 to 7 places per school, at one or two schools.
                const int places = kind == 1 ? 1 : 2 + n % 6;
                const int schools = 1 + n % 2;
                // Each sample is 37 minutes older than the one before, so n = 0 is newest and the
                // list stays newest first.
                const qint64 published = now - qint64(n) * 37 * 60 - 120;
                QJsonObject mission{
                    {"batch_id", QString()},
                    {"mission_describe", kDescriptions[n % std::size(kDescriptions)]},
                    {"money", StubMoney::yuan(reward)},
                    {"creat_time", QDateTime::fromSecsSinceEpoch(published).toString("yyyy-MM-dd HH:mm")},
                    // Some missions waiting for a taker are still unpaid.
                    {"pay_status", status == 0 && i % 4 == 1 ? "0" : "1"},
                    {"mission_status", QString::number(status)},
                    {"text", type.name},
                    {"background_color", type.colour},
                    {"sh_school", schools == 1 ? kSchools[n % 5] : QString("%1、%2").arg(kSchools[n % 5], kSchools[(n + 1) % 5])},
                    {"pic_url", n % 3 == 0 ? QString() : QString("sample_photo_%1.png,sample_photo_%2.png").arg(n % 7).arg((n + 3) % 7)},
                    {"max_join_number", QString::number(places * schools)},
                    {"joined_number", QString::number(status == 0 ? 0 : std::min(places * schools, 1 + n % 4))},
                    {"grab_user_count", QString::number(status == 0 ? 0 : std::min(places * schools, 1 + n % 4))},
                    {"taker_user_id", QString()},
                    {"lat", 31.2 + (n % 10) * 0.01},
                    {"lng", 121.44 + (n % 7) * 0.01},
                    {"address", "上海市徐汇区"},
                    {"viewtime", QString::number(12 + n * 7 % 300)},
                    {"click_type", "0"},
                    {"click_web_url", QString()},
                    {"_owner", owner},
                    {"_kind", kind},
                    {"_published", published},
                    {"_total_cents", reward * places * schools},
                };
                QJsonArray takers;
                // Status 0 samples have no takers. Single-taker samples get one taker, and
                // multi-taker ones get grab_user_count takers. Takers are finished only in status
                // 3.
                if (status != 0 && !students.isEmpty()) {
                    const int count = kind == 1 ? 1 : mission.value("grab_user_count").toString().toInt();
                    for (int t = 0; t < count; ++t) {
                        const QJsonObject student = students.at((n + t) % students.size());
                        // At most four takers per mission, so these grab ids never collide.
                        takers.append(QJsonObject{{"user_id", student.value("id")},
                                                  {"grab_id", 90000 + n * 10 + t},
                                                  {"finished", status == 3}});
                    }
                    if (kind == 1)
                        mission.insert("taker_user_id", QString::number(takers.first().toObject().value("user_id").toInteger()));
                }
                mission.insert("_takers", takers);
                // Newest first, as the lists show them; add() puts a new one in front.
                m_missions.append(mission);
            }
        }
    }
    // Ids from 5001 in the same order, the newest sample first; missions of the run come after.
    for (qsizetype i = 0; i < m_missions.size(); ++i) {
        // Each sample's batch id is its own id as a string, so each sample is a one-mission batch.
        const QString id = QString::number(m_nextId);
        m_missions[i].insert("id", m_nextId++);
        m_missions[i].insert("batch_id", id);
    }
}

std::optional<QJsonObject> StubMissions::find(qint64 id) const
{
    for (const QJsonObject& mission : m_missions)
        if (mission.value("id").toInteger() == id)
            return mission;
    return std::nullopt;
}

std::optional<QJsonObject> StubMissions::findByBatch(qint64 owner, const QString& batchId) const
{
    for (const QJsonObject& mission : m_missions)
        if (inBatch(mission, owner, batchId))
            return mission;
    return std::nullopt;
}

// Fills in the id, a batch id when empty, and a publish time when absent. The mission goes in
// front so the list stays newest first. A caller can pass a shared batch_id to group missions.
qint64 StubMissions::add(QJsonObject mission)
{
    const qint64 id = m_nextId++;
    mission.insert("id", id);
    if (mission.value("batch_id").toString().isEmpty())
        mission.insert("batch_id", QString::number(id));
    if (!mission.contains("_published"))
        mission.insert("_published", QDateTime::currentSecsSinceEpoch());
    m_missions.prepend(mission);
    return id;
}

// Merges key by key, overwriting and adding. Returns false for an unknown id.
bool StubMissions::update(qint64 id, const QJsonObject& changes)
{
    for (QJsonObject& mission : m_missions) {
        if (mission.value("id").toInteger() != id)
            continue;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            mission.insert(it.key(), it.value());
        return true;
    }
    return false;
}

bool StubMissions::remove(qint64 id)
{
    for (qsizetype i = 0; i < m_missions.size(); ++i) {
        if (m_missions[i].value("id").toInteger() == id) {
            m_missions.removeAt(i);
            return true;
        }
    }
    return false;
}

void StubMissions::markPaid(qint64 owner, const QString& batchId)
{
    for (QJsonObject& mission : m_missions)
        if (inBatch(mission, owner, batchId))
            mission.insert("pay_status", "1");
}

// Returns 0 for an unknown batch. Sample n = 97 stores 1989 × 3 places × 2 schools = 11934 cents.
qint64 StubMissions::batchCents(qint64 owner, const QString& batchId) const
{
    qint64 cents = 0;
    for (const QJsonObject& mission : m_missions)
        if (inBatch(mission, owner, batchId))
            cents += mission.value("_total_cents").toInteger();
    return cents;
}

// Copies every key not starting with an underscore, so id and batch_id stay.
QJsonObject StubMissions::published(const QJsonObject& mission)
{
    QJsonObject record;
    for (auto it = mission.begin(); it != mission.end(); ++it)
        if (!it.key().startsWith('_'))
            record.insert(it.key(), it.value());
    return record;
}
