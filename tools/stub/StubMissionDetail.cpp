/*
 * Answers the mission detail, share link, comment list, like and add-comment requests, chosen by
 * api in answer(). Missions are read from world().missions and people from world().accounts.
 * Comments are kept here in m_comments, keyed by mission id. comments() creates each list on first
 * use and seeds a few generated comments for missions that existed at construction. Each detail
 * request raises the stored view count, and likes and new comments change the stored comments, so
 * all of them last as long as this object does. Seeded and written comments take ids from one
 * counter.
 */
#include "StubMissionDetail.h"

#include "StubAccounts.h"
#include "StubMissions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace {

// Sample texts that seedComments picks by mission id and comment index.
const char* const kSampleComments[] = {
    "这个任务离宿舍很近，下课就能去",
    "请问需要提前多久到？",
    "上次做过类似的，老板人很好👍",
    "时间可以再灵活一点吗",
    "已报名，期待合作",
    "报酬结算快吗？",
};

// Wall-clock seconds, read again on each call, for comment times and minutes-ago figures.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

}  // namespace

// Mission ids are captured once, so only missions present at construction count as samples and get
// seeded comments.
StubMissionDetail::StubMissionDetail(StubWorld& world, const QJsonObject& sample)
    : StubArea(world)
    , m_pictureUrlPrefix(sample.value("wallet").toObject().value("qiniu_url").toString())
{
    for (const QJsonObject& mission : world.missions->all())
        m_sampleMissions.insert(mission.value("id").toInteger());
}

QJsonObject StubMissionDetail::answer(const StubRequest& request)
{
    if (request.api == "v3/mission/get_detail")
        return detail(request);
    if (request.api == "v3/mission/get_share_url")
        return shareUrl(request);
    if (request.api == "v3/mission/get_detail_comment")
        return commentList(request);
    if (request.api == "v3/mission/like")
        return like(request);
    if (request.api == "v3/mission/add_comment")
        return addComment(request);
    return {};
}

// The nickname doubles as real_name, sex and age are fixed, and an empty avatar falls back to a
// sample picture.
QJsonObject StubMissionDetail::publisher(qint64 accountId) const
{
    const QJsonObject account = world().accounts->account(accountId);
    const QString avatar = account.value("head_pic").toString();
    const QString name = account.value("nickname").toString();
    return {{"nickname", name},
            {"real_name", name},
            {"head_pic", avatar.isEmpty() ? QStringLiteral("sample_avatar_9.png") : avatar},
            {"sex", "0"},
            {"age", "28"}};
}

// Seeding runs only when the list is first created, so it happens once per mission. The returned
// reference points into m_comments, and a later QHash insert can invalidate it.
QList<StubMissionDetail::Comment>& StubMissionDetail::comments(qint64 missionId)
{
    auto it = m_comments.find(missionId);
    if (it == m_comments.end()) {
        it = m_comments.insert(missionId, {});
        seedComments(missionId, *it);
    }
    return *it;
}

void StubMissionDetail::seedComments(qint64 missionId, QList<Comment>& list)
{
    const QList<QJsonObject>& students = world().accounts->students();
    // Missions published in the run start without comments; sample ones have up to three.
    if (students.isEmpty() || !m_sampleMissions.contains(missionId))
        return;
    // Gives 0 to 3 comments: mission 5001 gets one, 5003 three, and 5004 none.
    const int count = int(missionId % 4);
    for (int k = 0; k < count; ++k) {
        const QJsonObject student = students.at(int((missionId + k) % students.size()));
        Comment comment;
        comment.id = m_nextCommentId++;
        comment.userId = student.value("id").toInteger();
        comment.nickname = student.value("nickname").toString();
        comment.headPic = student.value("head_pic").toString();
        comment.realName = student.value("real_name").toString();
        // The text index steps by 5 for each comment. For mission 5003, 5003 % 6 is 5, so comments
        // 0, 1 and 2 use texts 5, 4 and 3.
        comment.text = QString::fromUtf8(kSampleComments[(missionId + k * 5) % std::size(kSampleComments)]);
        // Each comment is backdated by 1 to 3000 minutes, fixed per mission and index. For mission
        // 5001 with k = 0, 65013 % 3000 + 1 gives 2014 minutes.
        comment.written = now() - ((missionId * 13 + k * 97) % 3000 + 1) * 60;
        // Seeded likes range from 0 to 8. likedBy starts empty, so any user can still add one
        // like.
        comment.likes = int((missionId + k * 3) % 9);
        list.append(comment);
    }
    std::sort(list.begin(), list.end(), [](const Comment& a, const Comment& b) { return a.written > b.written; });
}

QJsonObject StubMissionDetail::detail(const StubRequest& request)
{
    const qint64 id = request.value("mission_id").toLongLong();
    auto mission = world().missions->find(id);
    // An unknown id is refused before a view is counted.
    if (!mission)
        return StubReply::refusal("任务不存在");
    // Every detail shown counts as a view.
    const QString views = QString::number(mission->value("viewtime").toString().toLongLong() + 1);
    // viewtime is stored as a string, and a missing value reads as 0. The local copy is stale
    // after this update, so data takes views directly below.
    world().missions->update(id, {{"viewtime", views}});

    // published() drops the underscore fields, so owner, takers and publish time are read from
    // mission itself.
    QJsonObject data = StubMissions::published(*mission);
    data.insert("viewtime", views);
    const QJsonObject owner = publisher(mission->value("_owner").toInteger());
    for (auto it = owner.begin(); it != owner.end(); ++it)
        data.insert(it.key(), it.value());
    data.insert("user_id", QString::number(mission->value("_owner").toInteger()));
    // Minutes since publication, clamped at 0.
    data.insert("time", std::max<qint64>(0, (now() - mission->value("_published").toInteger()) / 60));
    // A missing position, or one stored as a string, is replaced. Mission 5004 (5004 % 9 = 0, 5004
    // % 7 = 6) lands at the centre latitude and 0.030 east of the centre longitude.
    if (!data.value("lat").isDouble() || !data.value("lng").isDouble()) {
        // Around the sample missions' part of town, a little apart from one another.
        data.insert("lat", kCentreLatitude + double(id % 9) * 0.004);
        data.insert("lng", kCentreLongitude + double(id % 7) * 0.005);
    }
    // Each of these keys gets its default when it is missing or not a string.
    const std::pair<const char*, const char*> fallbacks[] = {
        {"click_type", "0"}, {"joined_number", "0"}, {"max_join_number", "1"},
        {"address", ""},     {"pic_url", ""},       {"text", ""},
    };
    for (const auto& [key, value] : fallbacks)
        if (!data.value(key).isString())
            data.insert(key, value);

    QString takerId, takerAvatar, takerName;
    const QJsonArray takers = mission->value("_takers").toArray();
    // Only the first taker is reported. With no takers, all four taker fields are empty strings.
    if (!takers.isEmpty()) {
        const QJsonObject student = world().accounts->student(takers.first().toObject().value("user_id").toInteger());
        takerId = QString::number(student.value("id").toInteger());
        takerAvatar = student.value("head_pic").toString();
        takerName = student.value("real_name").toString();
    }
    data.insert("taker_user_id", takerId);
    data.insert("taker_head_pic", takerAvatar);
    data.insert("grab_user_head_pic", takerAvatar);
    data.insert("grab_user_real_name", takerName);

    const QList<Comment>& list = comments(id);
    QStringList avatars;
    QSet<qint64> seen;
    // Collects one avatar per distinct commenter, newest first. A commenter's first comment marks
    // them seen even without an avatar, so their later ones add nothing.
    for (const Comment& comment : list) {
        if (!seen.contains(comment.userId) && !comment.headPic.isEmpty())
            avatars.append(comment.headPic);
        seen.insert(comment.userId);
    }
    data.insert("comment_user_head_pic", avatars.join(','));
    // comments(id) seeds here if needed, so this count matches what commentList returns.
    data.insert("comment_count", QString::number(list.size()));

    QJsonObject answer = StubReply::ok(data);
    answer.insert("qiniu_url", m_pictureUrlPrefix);
    answer.insert("big_endurl", "");
    return answer;
}

// The link is built only from the request's base, not from the mission.
QJsonObject StubMissionDetail::shareUrl(const StubRequest& request) const
{
    return StubReply::ok(QJsonObject{{"url", request.base + "/index.php/v3/mission/share_page"},
                                     {"content", "Quillora 上的新任务：完成即可获得报酬，快来看看吧"}});
}

// An unknown mission gives an ok reply with no rows rather than a refusal.
QJsonObject StubMissionDetail::commentList(const StubRequest& request)
{
    const qint64 missionId = request.value("mission_id").toLongLong();
    QJsonArray rows;
    if (world().missions->find(missionId)) {
        for (const Comment& comment : comments(missionId)) {
            rows.append(QJsonObject{
                {"comment", comment.text},
                {"nickname", comment.nickname},
                {"head_pic", comment.headPic},
                {"like", QString::number(comment.likes)},
                {"already_like", comment.likedBy.contains(request.userId) ? "1" : "0"},
                {"time", QString::number(std::max<qint64>(0, (now() - comment.written) / 60))},
                {"user_id", QString::number(comment.userId)},
                {"real_name", comment.realName},
                {"comment_id", QString::number(comment.id)},
            });
        }
    }
    return StubReply::ok(rows);
}

// The request carries only a comment id, so every list is searched. Comments of a mission that was
// never asked for are not seeded yet and cannot be found.
QJsonObject StubMissionDetail::like(const StubRequest& request)
{
    const qint64 commentId = request.value("comment_id").toLongLong();
    for (auto it = m_comments.begin(); it != m_comments.end(); ++it) {
        for (Comment& comment : *it) {
            if (comment.id != commentId)
                continue;
            // One like per user per comment.
            if (comment.likedBy.contains(request.userId))
                return StubReply::refusal("已经赞过了");
            comment.likedBy.insert(request.userId);
            ++comment.likes;
            return StubReply::ok(QJsonValue::Undefined, "点赞成功");
        }
    }
    return StubReply::refusal("评论不存在");
}

QJsonObject StubMissionDetail::addComment(const StubRequest& request)
{
    const qint64 missionId = request.value("mission_id").toLongLong();
    const QString text = request.value("comment");
    // Blank or whitespace-only text is refused before the mission is checked.
    if (text.trimmed().isEmpty())
        return StubReply::refusal("请输入评论信息");
    if (!world().missions->find(missionId))
        return StubReply::refusal("任务不存在");
    const QJsonObject author = publisher(request.userId);
    Comment comment;
    comment.id = m_nextCommentId++;
    comment.userId = request.userId;
    comment.nickname = author.value("nickname").toString();
    comment.headPic = author.value("head_pic").toString();
    comment.realName = author.value("real_name").toString();
    comment.text = text;
    comment.written = now();
    // comments() seeds the sample comments first, and prepend keeps the list newest first.
    comments(missionId).prepend(comment);
    return StubReply::ok(QJsonValue::Undefined, "评论成功");
}
