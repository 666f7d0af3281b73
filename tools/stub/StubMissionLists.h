#pragma once

#include "StubArea.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The enterprise's own missions as the management tab lists them (single-taker and
// multi-taker, by state, a page at a time, newest first, so that missions published in the
// run come at the top), deleting a mission, and the takers of a multi-taker mission with their
// removal. A row's "money" is what paying for its batch costs, the figure the payment screen
// shows before the balance payment takes it; the mission detail keeps the commission.
class StubMissionLists : public StubArea {
public:
    static constexpr int kPageSize = 10;

    StubMissionLists(StubWorld& world, const QJsonObject& sample);

    QJsonObject answer(const StubRequest& request) override;

private:
    QJsonObject list(const StubRequest& request, bool multi) const;
    QJsonObject deleteMission(const StubRequest& request);
    QJsonObject takers(const StubRequest& request) const;
    QJsonObject removeTakers(const StubRequest& request);
    // The request's mission when it belongs to the account asking.
    std::optional<QJsonObject> ownMission(const StubRequest& request) const;

    QString m_pictureBase;
    QString m_pictureSuffix;
};
