#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The missions of the run: a sample set for the sample account (single-taker and multi-taker
// missions in every state, enough for paging), then every mission published in the run, newest
// first. A mission is one JSON record with the keys the API's answers use ("id", "batch_id",
// "mission_describe", "money", "creat_time", "pay_status", "mission_status", "text",
// "background_color", "sh_school", "pic_url", "max_join_number", "grab_user_count",
// "taker_user_id", "lat", "lng", "address", "viewtime", "click_type", "click_web_url", …) and a
// few of the stub's own, which start with "_" and never go out:
//   "_owner"       the publishing account's id
//   "_kind"        1 single-taker, 2 multi-taker, 3 multi-taker with a web link
//   "_published"   seconds since 1970
//   "_total_cents" what paying for it costs: its commission for every place at every school
//   "_takers"      the students who took it: [{"user_id", "grab_id", "finished"}]
class StubMissions {
public:
    explicit StubMissions(const QList<QJsonObject>& students, qint64 sampleOwner);

    // Every mission, newest first.
    const QList<QJsonObject>& all() const { return m_missions; }
    std::optional<QJsonObject> find(qint64 id) const;
    std::optional<QJsonObject> findByBatch(qint64 owner, const QString& batchId) const;

    // Adds a mission in front with a new id (and the same batch id unless it has one); returns
    // the id.
    qint64 add(QJsonObject mission);
    // Replaces the keys given; false when there is no such mission.
    bool update(qint64 id, const QJsonObject& changes);
    bool remove(qint64 id);
    void markPaid(qint64 owner, const QString& batchId);

    // What paying for a batch costs: the sum over its missions. The balance payment takes it,
    // and the management lists show it as the amount to pay.
    qint64 batchCents(qint64 owner, const QString& batchId) const;

    // The record as the API sends it: without the stub's own keys.
    static QJsonObject published(const QJsonObject& mission);

private:
    void seed(const QList<QJsonObject>& students, qint64 owner);

    QList<QJsonObject> m_missions;
    qint64 m_nextId = 5001;
};
