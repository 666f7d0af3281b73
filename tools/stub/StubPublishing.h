#pragma once

#include "StubArea.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// Publishing a mission: the home counters (counted from the missions and messages of the run),
// the mission types, the school search and the publication itself. A published mission is
// kept unpaid in the missions store, with what paying for it costs, for the management lists
// and the balance payment.
//
// A mission with a web link is a POST whose URL signs the session token alone: its fields are
// read from the form body, and a URL that carries more than the token is refused.
class StubPublishing : public StubArea {
public:
    explicit StubPublishing(StubWorld& world);

    QJsonObject answer(const StubRequest& request) override;

    struct MissionType {
        QString id;
        QString text;
        QString colour;
    };
    struct School {
        QString id;
        QString name;
    };
    static const QList<MissionType>& missionTypes();
    // A few hundred schools, the sample missions' five first.
    static const QList<School>& schools();
    // The schools whose name holds the text (none for an empty text), at most `limit`.
    static QList<School> search(const QString& text, int limit = 50);

private:
    QJsonObject counters(const StubRequest& request) const;
    QJsonObject types() const;
    QJsonObject searchSchool(const StubRequest& request) const;
    QJsonObject sendMission(const StubRequest& request);
};
