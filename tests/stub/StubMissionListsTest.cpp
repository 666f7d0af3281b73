/*
 * Exercises StubMissionLists directly, without the network, by building StubRequest objects and
 * reading its answers. A StubMissions store holds the sample missions plus any the test adds with
 * publish(); a StubWorld that points only at that store is handed to the lists, so paying or
 * deleting in the store shows up in the next page asked for. The tests check page order and size,
 * the refusal past the last page, per-account filtering, and what paying and deleting change.
 */
#include "StubArea.h"
#include "StubMissionLists.h"
#include "StubMissions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The management lists of the stub, asked directly: the order a person sees them in, the
// missions of the run among the samples, and what paying and deleting change.
class StubMissionListsTest : public ::testing::Test {
protected:
    static constexpr qint64 kOwner = 1001;

    // Every request is a GET carrying the given query and user id; the answer is the JSON object
    // the client would receive.
    QJsonObject ask(const QString& api, const StubQuery& query, qint64 userId = kOwner)
    {
        StubRequest request;
        request.api = api;
        request.method = "GET";
        request.query = query;
        request.userId = userId;
        return lists.answer(request);
    }

    QJsonArray page(bool multi, int page, int status, qint64 userId = kOwner)
    {
        // The same paging query goes to the multi-taker or the single-taker list, and only the
        // "data" array is kept.
        return ask(multi ? "v3/vkt/api/get_multi_mission" : "v3/vkt/api/get_single_mission",
                   {{"page", QString::number(page)}, {"status", QString::number(status)}}, userId)
            .value("data")
            .toArray();
    }

    // A mission as publishing makes one: unpaid, waiting for a taker.
    qint64 publish(int kind, qint64 owner = kOwner)
    {
        // The creation time in 2099 makes this mission newer than every sample, so it sorts first
        // on page 0. The underscore keys are the store's own bookkeeping (owner, kind 1 single or
        // 2 multi, takers), and the lists must not send them out.
        return missions.add(QJsonObject{{"mission_describe", "新发布的任务"},
                                        {"money", "8.00"},
                                        {"creat_time", "2099-01-01 08:00"},
                                        {"pay_status", "0"},
                                        {"mission_status", "0"},
                                        {"_owner", owner},
                                        {"_kind", kind},
                                        {"_takers", QJsonArray()}});
    }

    // Ids may arrive as numbers or strings; going through QVariant turns either into text for
    // comparison.
    static QString idOf(const QJsonValue& row) { return row.toObject().value("id").toVariant().toString(); }

    // Members are built in declaration order: the store first, then the world that points at it,
    // then the lists that read the world, so this order must stay.
    StubMissions missions{{}, kOwner};
    StubWorld world{nullptr, nullptr, &missions, nullptr};
    StubMissionLists lists{world, QJsonObject()};
};

TEST_F(StubMissionListsTest, PagesAreNewestFirstAndEndWithARefusal)
{
    for (bool multi : {false, true}) {
        for (int status : {0, 1, 3}) {
            SCOPED_TRACE(QString("multi %1, status %2").arg(multi).arg(status).toStdString());
            QStringList times;
            QSet<QString> ids;
            // Pages 0 to 2 must each be full, and their ids must be distinct, which shows the
            // pages do not overlap.
            for (int n = 0; n < 3; ++n) {
                const QJsonArray rows = page(multi, n, status);
                ASSERT_EQ(rows.size(), StubMissionLists::kPageSize);
                for (const QJsonValue& row : rows) {
                    times << row.toObject().value("creat_time").toString();
                    ids.insert(idOf(row));
                    EXPECT_EQ(row.toObject().value("mission_status").toString(), QString::number(status));
                    EXPECT_FALSE(row.toObject().contains("_owner")) << "the stub's own keys never go out";
                }
            }
            EXPECT_EQ(ids.size(), 3 * StubMissionLists::kPageSize);
            QStringList newestFirst = times;
            // Creation times are compared as text, so for "yyyy-MM-dd HH:mm" values like
            // publish's, descending string order is newest first.
            std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
            EXPECT_EQ(times, newestFirst);

            // Page 3 is past the end: the answer keeps "data" as an array but sets status "false"
            // with the end-of-list message.
            const QJsonObject end = ask(multi ? "v3/vkt/api/get_multi_mission" : "v3/vkt/api/get_single_mission",
                                        {{"page", "3"}, {"status", QString::number(status)}});
            EXPECT_EQ(end.value("status").toString(), "false");
            EXPECT_EQ(end.value("msg").toString(), "没有更多任务了");
            EXPECT_TRUE(end.value("data").isArray());
        }
    }
    // Account 4242 owns no samples, so its first page is empty.
    EXPECT_TRUE(page(false, 0, 0, 4242).isEmpty()) << "another account has none of these";
}

TEST_F(StubMissionListsTest, AMissionOfTheRunComesFirstUnpaidUntilPaidAndLeavesWhenDeleted)
{
    const qint64 single = publish(1);
    const qint64 multi = publish(2);
    // A mission of another owner is published to show it does not reach kOwner's list.
    publish(1, 4242);

    QJsonArray rows = page(false, 0, 0);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(idOf(rows.first()), QString::number(single));
    EXPECT_EQ(rows.first().toObject().value("pay_status").toString(), "0");
    // The new mission takes the top place and pushes the oldest row to page 1, so page 0 stays at
    // kPageSize rows.
    EXPECT_EQ(rows.size(), StubMissionLists::kPageSize) << "the page keeps its size; the oldest moves on";
    EXPECT_EQ(idOf(page(true, 0, 0).first()), QString::number(multi));

    // Paying goes through the mission's batch id, so the list must show pay_status "1" on the next
    // read.
    missions.markPaid(kOwner, missions.find(single)->value("batch_id").toString());
    EXPECT_EQ(page(false, 0, 0).first().toObject().value("pay_status").toString(), "1");

    EXPECT_EQ(ask("v3/vkt/api/delete_mission", {{"mission_id", QString::number(single)}}, 4242).value("status"), "false")
        << "only its owner deletes it";
    // The owner's delete succeeds; a second delete of the same id then gets the not-found message.
    const QJsonObject deleted = ask("v3/vkt/api/delete_mission", {{"mission_id", QString::number(single)}});
    EXPECT_EQ(deleted.value("status").toString(), "true");
    EXPECT_EQ(deleted.value("msg").toString(), "删除成功");
    EXPECT_NE(idOf(page(false, 0, 0).first()), QString::number(single));
    EXPECT_EQ(ask("v3/vkt/api/delete_mission", {{"mission_id", QString::number(single)}}).value("msg").toString(),
              "任务不存在");
}
