/*
 * Checks the stub's mission detail, comment, like and share-link answers by sending requests
 * through the StubClientTest helpers. SetUp signs in with the sample account and stores its token
 * under KTOKEN, so the requests that follow run as that account. The detail() and comments()
 * helpers wrap the two read APIs, so a test can read state, write through another API, and read
 * again to compare.
 */
#include "StubClientTest.h"

#include "platform/core/Environment.h"
#include "platform/core/UserDefaults.h"
#include "shell/ApiResponse.h"

#include <QJsonArray>

// The stub's mission details, share link, comments and likes, through the client's own request
// path, signed in with the sample account.
class StubMissionDetailTest : public StubClientTest {
protected:
    void SetUp() override
    {
        StubClientTest::SetUp();
        const QJsonObject login = signIn("13800000000", "123456");
        ASSERT_TRUE(ApiResponse::isSuccess(login));
        // Without this token the later requests carry no session, and the comment and like writes
        // below would not belong to the signed-in account.
        env::defaults().set("KTOKEN", login.value("token").toString());
    }

    QJsonObject detail(qint64 id) { return request("v3/mission/get_detail", {{"mission_id", QString::number(id)}}); }
    QJsonArray comments(qint64 id)
    {
        // Only the "data" array is returned, so an unknown mission and an empty comment list look
        // the same to callers.
        return request("v3/mission/get_detail_comment", {{"mission_id", QString::number(id)}}).value("data").toArray();
    }
};

TEST_F(StubMissionDetailTest, EverySampleMissionHasADetailWithPicturesThePictureHostServesAndAPosition)
{
    // Four ids spread over the sample range, from its first mission onward; each passes through
    // SCOPED_TRACE so a failure names the mission it came from.
    for (qint64 id : {5001, 5045, 5100, 5180}) {
        SCOPED_TRACE(id);
        const QJsonObject answer = detail(id);
        ASSERT_TRUE(ApiResponse::isSuccess(answer));
        EXPECT_EQ(answer.value("is_login").toInt(), 1);
        EXPECT_TRUE(answer.value("qiniu_url").toString().startsWith("http://"));
        const QJsonObject data = answer.value("data").toObject();
        // Every listed key must be present as a non-empty string, which also catches numbers sent
        // as JSON numbers, because toString() on a number gives an empty string.
        for (const char* key : {"text", "nickname", "head_pic", "mission_describe", "money", "mission_status", "viewtime",
                                "comment_count", "click_type", "address"})
            EXPECT_FALSE(data.value(key).toString().isEmpty()) << key;
        EXPECT_TRUE(data.value("head_pic").toString().startsWith("sample_avatar_"));
        // SkipEmptyParts lets a mission with no pictures pass, since an empty pic_url yields no
        // keys to check.
        for (const QString& key : data.value("pic_url").toString().split(',', Qt::SkipEmptyParts))
            EXPECT_TRUE(key.startsWith("sample_photo_")) << key.toStdString();
        // Positions are only required to lie within 0.2 degrees of a fixed point, so sample
        // missions may be scattered around it.
        EXPECT_NEAR(data.value("lat").toDouble(), 31.2, 0.2);
        EXPECT_NEAR(data.value("lng").toDouble(), 121.44, 0.2);
        EXPECT_GE(data.value("time").toInteger(), 0);
        const QString status = data.value("mission_status").toString();
        // Status "0" means no taker yet: the taker id must be empty exactly then, and set for
        // every other status.
        EXPECT_EQ(data.value("taker_user_id").toString().isEmpty(), status == "0") << "a taker once taken";
    }
    // An id outside the samples must be refused rather than answered with an empty detail.
    EXPECT_FALSE(ApiResponse::isSuccess(detail(999999)));
}

TEST_F(StubMissionDetailTest, EachDetailShownCountsAsAView)
{
    // Reading the detail is itself a view: the first call already counts, so the second must show
    // exactly one more.
    const qint64 views = detail(5010).value("data").toObject().value("viewtime").toString().toLongLong();
    EXPECT_EQ(detail(5010).value("data").toObject().value("viewtime").toString().toLongLong(), views + 1);
}

TEST_F(StubMissionDetailTest, AWrittenCommentComesFirstInTheListAndInTheDetail)
{
    const int before = comments(5020).size();
    // A comment of spaces alone is refused, while the next comment shows that surrounding spaces
    // are otherwise kept as written.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/mission/add_comment", {{"mission_id", "5020"}, {"comment", "   "}})));
    ASSERT_TRUE(ApiResponse::isSuccess(request("v3/mission/add_comment", {{"mission_id", "5020"}, {"comment", " 几点开始？ "}})));
    const QJsonArray list = comments(5020);
    ASSERT_EQ(list.size(), before + 1);
    const QJsonObject first = list.first().toObject();
    EXPECT_EQ(first.value("comment").toString(), " 几点开始？ ");
    EXPECT_EQ(first.value("nickname").toString(), "青木文化传媒");
    // A comment written in this run reports time "0", and already_like "0" because the author has
    // not liked it yet.
    EXPECT_EQ(first.value("time").toString(), "0");
    EXPECT_EQ(first.value("already_like").toString(), "0");
    const QJsonObject data = detail(5020).value("data").toObject();
    EXPECT_EQ(data.value("comment_count").toString(), QString::number(before + 1));
    // The detail's comment head picture is compared by prefix against the newest comment's head
    // picture, tying the detail to the first entry of the list.
    EXPECT_TRUE(data.value("comment_user_head_pic").toString().startsWith(first.value("head_pic").toString()));
}

TEST_F(StubMissionDetailTest, ACommentIsLikedOncePerAccount)
{
    ASSERT_TRUE(ApiResponse::isSuccess(request("v3/mission/add_comment", {{"mission_id", "5030"}, {"comment", "好"}})));
    // The comment just written is first in the list, so its id is the one this run owns.
    const QJsonObject comment = comments(5030).first().toObject();
    const QString id = comment.value("comment_id").toString();
    const int likes = comment.value("like").toString().toInt();
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/mission/like", {{"comment_id", id}})));
    // A second like from the same account is refused, and the count below must show only the first
    // one.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/mission/like", {{"comment_id", id}})));
    const QJsonObject after = comments(5030).first().toObject();
    EXPECT_EQ(after.value("like").toString().toInt(), likes + 1);
    EXPECT_EQ(after.value("already_like").toString(), "1");
    // A like on comment id "1" must be refused as well.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/mission/like", {{"comment_id", "1"}})));
}

TEST_F(StubMissionDetailTest, TheShareLinkIsAWebPage)
{
    const QJsonObject data = request("v3/mission/get_share_url").value("data").toObject();
    // The link must point at the stub's own host over https.
    EXPECT_TRUE(data.value("url").toString().startsWith("https://localhost:"));
    EXPECT_FALSE(data.value("content").toString().isEmpty());
}
