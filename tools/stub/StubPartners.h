#pragma once

#include "StubArea.h"

#include <QJsonObject>
#include <QList>

// What the enterprise does about the students it chats with and the missions they take:
// reports, the missions a student is doing now, confirming a taker's work (one taker of a
// single-taker mission, or takers of a multi-taker one) and a student's profile. A confirmed
// taker is finished in the missions store; a mission whose takers are all finished is
// completed, so the management lists show it there.
class StubPartners : public StubArea {
public:
    explicit StubPartners(StubWorld& world);

    QJsonObject answer(const StubRequest& request) override;

    // The reports received in the run, oldest first: "mission_id", "content", "by".
    const QList<QJsonObject>& reports() const { return m_reports; }

private:
    // Gives the sample's missions in progress a spread of pictures (none, one, two, five).
    void varyPictures();

    QJsonObject report(const StubRequest& request);
    QJsonObject nowDoing(const StubRequest& request) const;
    QJsonObject confirmSingle(const StubRequest& request);
    QJsonObject confirmMulti(const StubRequest& request);
    QJsonObject userInfo(const StubRequest& request) const;

    // Marks the takers with these grab ids finished (each must be an unfinished taker of the
    // account's mission, with the user id paired to it when one is given); the mission is
    // completed once no taker is left unfinished. Returns the refusal text, empty on success.
    QString finishTakers(qint64 owner, qint64 missionId, const QList<qint64>& grabIds,
                         const QList<qint64>& userIds);

    QList<QJsonObject> m_reports;
};
