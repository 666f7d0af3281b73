#pragma once

#include "StubArea.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// A mission's detail, its share link and its comments with their likes, for every mission the
// stub holds (the sample ones and those published in the run). Comments and likes written in
// the run stay for the run; each detail shown counts as a view. Missions without a position
// lie around the sample missions' part of town, where the run profile puts the phone.
class StubMissionDetail : public StubArea {
public:
    StubMissionDetail(StubWorld& world, const QJsonObject& sample);

    QJsonObject answer(const StubRequest& request) override;

    // Where missions without a position are placed around ([device] of the run profile).
    static constexpr double kCentreLatitude = 31.2;
    static constexpr double kCentreLongitude = 121.44;

    struct Comment {
        qint64 id = 0;
        qint64 userId = 0;
        QString nickname;
        QString headPic;
        QString realName;
        QString text;
        qint64 written = 0;  // seconds since 1970
        int likes = 0;
        QSet<qint64> likedBy;
    };
    // The mission's comments, newest first (a few sample ones the first time it is asked).
    QList<Comment>& comments(qint64 missionId);

private:
    QJsonObject detail(const StubRequest& request);
    QJsonObject shareUrl(const StubRequest& request) const;
    QJsonObject commentList(const StubRequest& request);
    QJsonObject like(const StubRequest& request);
    QJsonObject addComment(const StubRequest& request);

    // The publisher's fields for an account: "nickname", "real_name", "head_pic", "sex", "age".
    QJsonObject publisher(qint64 accountId) const;
    void seedComments(qint64 missionId, QList<Comment>& list);

    QString m_pictureUrlPrefix;
    // The sample missions, which come with a few comments.
    QSet<qint64> m_sampleMissions;
    QHash<qint64, QList<Comment>> m_comments;
    qint64 m_nextCommentId = 70001;
};
