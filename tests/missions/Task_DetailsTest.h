#pragma once

#include "OpenedScreen.h"
#include "accounts/LoginViewController.h"
#include "missions/Task_DetailsViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "shell/BaseviewController.h"
#include "shell/ScreenRegistry.h"
#include "support/ApiUiTest.h"
#include "support/FakeWeChatLink.h"

#include <QJsonArray>
#include <QJsonObject>

// The mission detail of mission "42" in a phone window, in a navigation stack over a plain
// screen, signed in with "tok-123", against the fake API server. The chat and the report are
// recording screens; WeChat is a double that keeps the shares.
class Task_DetailsTest : public ApiUiTest {
protected:
    static inline const QString kChat = QStringLiteral("SendPrivateMessagesViewController");
    static inline const QString kReport = QStringLiteral("ReportViewController");
    static constexpr double W = 375;
    static constexpr double H = 667;

    void SetUp() override
    {
        ApiUiTest::SetUp();
        environment().defaults->set("KTOKEN", "tok-123");
        weChat = std::make_shared<FakeWeChatLink>();
        weChat->registerApp("wx0123456789abcdef");
        environment().weChat = weChat;
        ScreenRegistry::registerClass<LoginViewController>(QStringLiteral("LoginViewController"));
        for (const QString& name : {kChat, kReport})
            OpenedScreen::stand(name);
        home = std::make_shared<BaseviewController>();
        home->setTitle("管理");
        nav = std::make_shared<NavigationController>(home);
        window().setRootViewController(nav);
    }

    void TearDown() override
    {
        environment().weChat.reset();
        weChat.reset();
        home.reset();
        nav.reset();
        ApiUiTest::TearDown();
    }

    // ---- Scripted answers

    // A mission waiting for a taker, with every key the page reads.
    static QJsonObject mission()
    {
        return {
            {"id", "42"},
            {"text", "跑腿代购"},
            {"nickname", "青木文化"},
            {"age", "28"},
            {"sex", "1"},
            {"head_pic", "head.png"},
            {"real_name", "青木文化传媒"},
            {"time", 75},
            {"lat", 31.21},
            {"lng", 121.45},
            {"address", "上海市徐汇区"},
            {"mission_describe", "帮忙到图书馆三楼取一份资料"},
            {"pic_url", ""},
            {"viewtime", "36"},
            {"money", "12.50"},
            {"mission_status", "0"},
            {"taker_head_pic", ""},
            {"taker_user_id", ""},
            {"grab_user_real_name", ""},
            {"comment_user_head_pic", "c1.png,c2.png"},
            {"comment_count", "2"},
            {"click_type", "0"},
            {"joined_number", "0"},
            {"max_join_number", "1"},
        };
    }
    static QJsonObject with(QJsonObject data, const QJsonObject& changes)
    {
        for (auto it = changes.begin(); it != changes.end(); ++it)
            data.insert(it.key(), it.value());
        return data;
    }
    static QJsonObject detailAnswer(const QJsonObject& data)
    {
        return {{"status", "true"},        {"msg", ""}, {"is_login", 1}, {"data", data},
                {"qiniu_url", "http://avatars.example/"}, {"big_endurl", "?v=2"}};
    }
    void answerDetail(const QJsonObject& data) { server().answerJson(path("v3/mission/get_detail"), detailAnswer(data)); }

    static QJsonObject comment(const QString& id, const QString& text, const QJsonObject& changes = {})
    {
        return with({{"comment", text},
                     {"nickname", "林小雨"},
                     {"head_pic", "a" + id + ".png"},
                     {"like", "3"},
                     {"already_like", "0"},
                     {"time", "59"},
                     {"user_id", "30" + id},
                     {"real_name", ""},
                     {"comment_id", id}},
                    changes);
    }
    static QJsonObject listAnswer(const QJsonArray& comments)
    {
        return {{"status", "true"}, {"msg", ""}, {"is_login", 1}, {"data", comments}};
    }
    void answerComments(const QJsonArray& comments)
    {
        server().answerJson(path("v3/mission/get_detail_comment"), listAnswer(comments));
    }

    int requests(const QString& apiPath) { return server().requestCount(path(apiPath)); }

    // ---- The screen

    // Pushes the detail of `missionId` and waits until its page is built (or, when `built` is
    // false, until the detail request has been answered one way or another).
    std::shared_ptr<Task_DetailsViewController> pushDetail(const QString& missionId = "42", bool built = true)
    {
        auto screen = std::make_shared<Task_DetailsViewController>();
        screen->setMission_id(missionId);
        nav->pushViewController(screen, false);
        if (built)
            EXPECT_TRUE(waitFor([&] { return screen->commentheight() > 0; })) << "the page is built";
        else
            EXPECT_TRUE(waitFor([&] { return requests("v3/mission/get_detail") > 0; }));
        drain();
        return screen;
    }
    // Waits until the comment list has been applied `count` times in all (it rebuilds the area).
    bool waitForCommentArea(Task_DetailsViewController& screen)
    {
        return waitFor([&] { return screen.commentView() != nullptr; });
    }

    // ---- Looking at it

    // The visible widget with the object name inside the page or the screen.
    template <typename T = QWidget>
    T* named(const QString& name) const
    {
        for (QWidget* widget : const_cast<Task_DetailsTest*>(this)->driver().findAllByName(name))
            if (auto* typed = dynamic_cast<T*>(widget))
                return typed;
        return nullptr;
    }
    template <typename T = QWidget>
    QList<T*> allNamed(const QString& name) const
    {
        QList<T*> found;
        for (QWidget* widget : const_cast<Task_DetailsTest*>(this)->driver().findAllByName(name))
            if (auto* typed = dynamic_cast<T*>(widget))
                found.append(typed);
        return found;
    }
    static QString pictureUrl(const QWidget* view) { return view ? view->property("pictureUrl").toString() : QString(); }
    // A widget's frame in the page's content coordinates.
    static QRect inPage(Task_DetailsViewController& screen, const QWidget* widget)
    {
        QWidget* content = screen.mainView()->contentView();
        return QRect(widget->mapTo(content, QPoint(0, 0)), widget->size());
    }

    std::shared_ptr<OpenedScreen> openedOnTop() const
    {
        return std::dynamic_pointer_cast<OpenedScreen>(nav->topViewController());
    }

    void letToastsEnd(double seconds = 2.1)
    {
        scheduler().advance(seconds);
        drain();
    }

    std::shared_ptr<FakeWeChatLink> weChat;
    std::shared_ptr<BaseviewController> home;
    std::shared_ptr<NavigationController> nav;
};
