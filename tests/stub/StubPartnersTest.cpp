/*
 * Covers the stub's answers about chat partners: reports, missions in progress per student,
 * confirmation of a taker's work, and student profiles, all sent through StubClientTest's request
 * helper after SetUp signs in and stores the token under KTOKEN. allNowDoing() gathers the
 * in-progress records of students 3001 to 3008, and the confirmation tests pick their missions
 * from it, so they depend on that sample data. After each confirmation nowDoing() is read again to
 * see that the record has left the student's list.
 */
#include "StubClientTest.h"

#include "platform/core/UserDefaults.h"
#include "shell/ApiResponse.h"

#include <QJsonArray>
#include <QSet>

// The chat partners' side of the stub: reports, the missions a student is doing now, the
// confirmations of a taker's work and a student's profile.
class StubPartnersTest : public StubClientTest {
protected:
    void SetUp() override
    {
        StubClientTest::SetUp();
        env::defaults().set("KTOKEN", signIn("13800000000", "123456").value("token").toString());
    }

    QJsonArray nowDoing(qint64 student)
    {
        const QJsonObject answer = request("v3/vkt/api/get_now_doing", {{"user_id", QString::number(student)}});
        // The success check sits in the helper, so every caller also checks that the request was
        // answered, even when it expects an empty list.
        EXPECT_TRUE(ApiResponse::isSuccess(answer));
        return answer.value("data").toArray();
    }

    // Every record in progress of the sample students.
    QList<QPair<qint64, QJsonObject>> allNowDoing()
    {
        QList<QPair<qint64, QJsonObject>> records;
        // Students 3001 to 3008 are the sample students; each record is paired with its student so
        // confirmations can name the right taker.
        for (qint64 student = 3001; student <= 3008; ++student)
            for (const QJsonValue& r : nowDoing(student))
                records.append({student, r.toObject()});
        return records;
    }

    static bool lists(const QJsonArray& records, const QString& missionId)
    {
        for (const QJsonValue& r : records)
            if (r.toObject().value("mission_id").toString() == missionId)
                return true;
        return false;
    }
};

TEST_F(StubPartnersTest, MissionsInProgressComeInEveryShape)
{
    QSet<int> keyCounts;
    QSet<QString> types;
    for (const auto& [student, r] : allNowDoing()) {
        const QString picUrl = r.value("pic_url").toString();
        // The emptiness check is needed because splitting an empty string yields one empty part,
        // which would count as one picture.
        keyCounts.insert(picUrl.isEmpty() ? 0 : int(picUrl.split(',').size()));
        types.insert(r.value("type").toString());
        for (const char* key : {"id", "mission_id", "mission_describe", "creat_time", "take_time"})
            EXPECT_FALSE(r.value(key).toString().isEmpty()) << key;
    }
    EXPECT_TRUE(keyCounts.contains(0));
    EXPECT_TRUE(keyCounts.contains(1));
    EXPECT_TRUE(keyCounts.contains(5));
    // Record types must be exactly these two spellings, with "sigle" as the stub sends it.
    EXPECT_EQ(types, QSet<QString>({"sigle", "multi"}));
    // A student id outside the samples gets a successful answer with no records.
    EXPECT_TRUE(nowDoing(9999).isEmpty());
}

TEST_F(StubPartnersTest, AConfirmedSingleMissionIsCompleted)
{
    const auto records = allNowDoing();
    // The first single-taker record found is used; its paired student is the taker the
    // confirmation must name.
    const auto single = std::find_if(records.begin(), records.end(),
                                     [](const auto& r) { return r.second.value("type").toString() == "sigle"; });
    ASSERT_NE(single, records.end());
    const QString missionId = single->second.value("mission_id").toString();
    const QVariantMap confirmation{{"mission_id", missionId}, {"taker_user_id", QString::number(single->first)}};

    const QVariantMap wrongTaker{{"mission_id", missionId}, {"taker_user_id", "3999"}};
    // Naming a taker who is not doing the mission must be refused before the real confirmation.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/vkt/api/confirm_single_mission", wrongTaker)));
    const QJsonObject answer = request("v3/vkt/api/confirm_single_mission", confirmation);
    EXPECT_TRUE(ApiResponse::isSuccess(answer));
    EXPECT_EQ(answer.value("msg").toString(), "确认成功");
    EXPECT_FALSE(lists(nowDoing(single->first), missionId));

    // Confirming again fails because the mission is no longer in progress, with that exact
    // message.
    const QJsonObject again = request("v3/vkt/api/confirm_single_mission", confirmation);
    EXPECT_FALSE(ApiResponse::isSuccess(again));
    EXPECT_EQ(again.value("msg").toString(), "该任务不在进行中");
}

TEST_F(StubPartnersTest, MultiTakerConfirmationsFromTheChatAndFromTheTakersScreen)
{
    // A multi-taker mission with at least two takers in progress.
    QHash<QString, QList<QPair<qint64, QString>>> takers;  // mission id -> (student, record id)
    for (const auto& [student, r] : allNowDoing())
        if (r.value("type").toString() == "multi")
            takers[r.value("mission_id").toString()].append({student, r.value("id").toString()});
    QString missionId;
    // A mission needs three or more takers, so that after one chat confirmation at least two
    // remain for the takers-screen batch; the last match in hash order is taken.
    for (auto it = takers.begin(); it != takers.end(); ++it)
        if (it.value().size() >= 3)
            missionId = it.key();
    ASSERT_FALSE(missionId.isEmpty());
    const auto& all = takers[missionId];

    // From the chat: one record and its student.
    const QVariantMap wrongStudent{{"id", all[0].second}, {"mission_id", missionId}, {"user_id", "3999"}};
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/vkt/api/confirm_multi_mission_user", wrongStudent)));
    const QVariantMap fromChat{{"id", all[0].second}, {"mission_id", missionId}, {"user_id", QString::number(all[0].first)}};
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/vkt/api/confirm_multi_mission_user", fromChat)));
    EXPECT_FALSE(lists(nowDoing(all[0].first), missionId));
    EXPECT_TRUE(lists(nowDoing(all[1].first), missionId)) << "the others are still at work";

    // From the takers screen: the rest, ids and students joined in the same order.
    QStringList ids, students;
    // The rest start at index 1 because the first taker was confirmed from the chat; ids and
    // students go in matching positions of two comma-joined lists.
    for (qsizetype i = 1; i < all.size(); ++i) {
        ids << all[i].second;
        students << QString::number(all[i].first);
    }
    const QVariantMap fromTakers{{"id", ids.join(',')}, {"grab_user_id", students.join(',')}, {"mission_id", missionId}};
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/vkt/api/confirm_multi_mission_user", fromTakers)));
    for (const auto& [student, id] : all)
        EXPECT_FALSE(lists(nowDoing(student), missionId));
    // Every taker done: the mission is completed.
    const QJsonObject again = request("v3/vkt/api/confirm_multi_mission_user", fromChat);
    EXPECT_EQ(again.value("msg").toString(), "该任务不在进行中");
}

TEST_F(StubPartnersTest, ProfilesLackWhatTheStudentNeverGave)
{
    const QJsonObject full = request("v3/vkt/api/get_user_info", {{"user_id", "3001"}});
    ASSERT_TRUE(ApiResponse::isSuccess(full));
    // The profile comes as the first entry of a "data" array, not as an object.
    const QJsonObject record = full.value("data").toArray().first().toObject();
    EXPECT_EQ(record.value("auth_real_name").toString(), "林小雨");
    EXPECT_EQ(record.value("sh_school").toString(), "复旦大学");
    EXPECT_EQ(record.value("username").toString(), "13900000001");
    EXPECT_EQ(record.value("sex").toString(), "0");
    EXPECT_EQ(record.value("age").toString(), "20");

    const QJsonObject sparse =
        request("v3/vkt/api/get_user_info", {{"user_id", "3006"}}).value("data").toArray().first().toObject();
    // Missing details are left out as keys, not sent as empty strings.
    EXPECT_FALSE(sparse.contains("age"));
    EXPECT_FALSE(sparse.contains("auth_real_name"));
    EXPECT_EQ(sparse.value("username").toString(), "13900000006");

    // User id "1" is not a sample student, so the profile request is refused.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/vkt/api/get_user_info", {{"user_id", "1"}})));
}

TEST_F(StubPartnersTest, AReportNeedsAReason)
{
    // Mission id "0" is accepted, so the check here is only on the reason text: an empty content
    // is refused.
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/mission/report_mission", {{"mission_id", "0"}, {"content", "垃圾广告"}})));
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/mission/report_mission", {{"mission_id", "0"}, {"content", ""}})));
}
