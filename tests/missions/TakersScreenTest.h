#pragma once

#include "MissionScreenTest.h"

#include "missions/TakersViewController.h"

#include <QJsonArray>

// The takers screens over the fake server, pushed on a stack over a plain list screen.
class TakersScreenTest : public MissionScreenTest {
protected:
    static inline const QString kTakers = "v3/vkt/api/get_multi_mission_join_user";
    static inline const QString kPicturePrefix = "http://pictures.localhost/";

    // A taker record: its own id, and the taker's user id 5000 + id.
    static QJsonObject taker(int id, bool finished = false)
    {
        return {{"id", QString::number(id)},
                {"gl_mission_status", finished ? "1" : "0"},
                {"nickname", QString("学生%1").arg(id)},
                {"sex", id % 2 ? "1" : "0"},
                {"age", "20"},
                {"add_time", "05-21 09:30"},
                {"done_time", finished ? "05-21 18:00" : "00-00 00:00"},
                {"head_pic", QString("avatar_%1.png").arg(id)},
                {"grab_user_id", QString::number(5000 + id)},
                {"is_real_auth", "1"}};
    }

    static QJsonArray takers(std::initializer_list<int> ids, bool finished = false)
    {
        QJsonArray list;
        for (int id : ids)
            list.append(taker(id, finished));
        return list;
    }

    void answerTakers(const QJsonArray& list)
    {
        QJsonObject answer = envelope("true", "", list);
        answer.insert("qiniu_url", kPicturePrefix);
        answer.insert("big_endurl", "?v=1");
        server().answer(path(kTakers), FakeResponse::json(answer));
    }

    // Pushes the screen for mission 77 over a list screen and waits for its takers.
    template <typename Screen>
    std::shared_ptr<Screen> push()
    {
        auto screen = std::make_shared<Screen>();
        screen->setMission_id("77");
        const int before = server().requestCount(path(kTakers));
        nav->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return server().requestCount(path(kTakers)) > before; }));
        EXPECT_TRUE(waitFor([&] { return !screen->datasource().isEmpty() || !driver().toastTexts().isEmpty(); }));
        drain();
        return screen;
    }

    // Taps the row of a taker, as a finger would.
    bool tapRow(TakersViewController& screen, int row)
    {
        TableView* table = screen.tableview();
        table->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::None, false);
        TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        return cell && driver().tap(cell);
    }
};
