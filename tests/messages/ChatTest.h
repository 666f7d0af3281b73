#pragma once

#include "messages/ChatRecordCell.h"
#include "messages/SendPrivateMessagesViewController.h"
#include "missions/OpenedScreen.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "app/ScreenCatalog.h"
#include "shell/BaseviewController.h"
#include "shell/ScreenRegistry.h"
#include "support/SignedInStackTest.h"
#include "support/FakeCameraPermission.h"
#include "support/FakeCameraPicker.h"
#include "support/FakeObjectStore.h"
#include "support/FakePhotoPicker.h"
#include "support/FakeReachability.h"
#include "support/LookAt.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

// The chat in a signed-in navigation stack, against the fake API server and a fake object store,
// with the device stand-ins the test scripts, and recording screens in place of those of other
// areas that it opens.
class ChatTest : public SignedInStackTest {
protected:
    static constexpr int W = 375;
    static constexpr int H = 667;
    static inline const QString kPartner = QStringLiteral("3001");
    static inline const QString kNetworkFailure = QStringLiteral("网络请求超时");

    void SetUp() override
    {
        SignedInStackTest::SetUp();
        ASSERT_TRUE(m_store.start());
        settings().setValue("pictures/upload_url", m_store.uploadUrl());
        settings().setValue("pictures/host", m_store.host());

        reachability = std::make_shared<FakeReachability>();
        environment().reachability = reachability;
        cameraPermission = std::make_shared<FakeCameraPermission>();
        environment().cameraPermission = cameraPermission;
        environment().makePhotoPicker = [this](int maximum) {
            photoPicker = std::make_shared<FakePhotoPicker>(maximum, albumPictures);
            return photoPicker;
        };
        environment().makeCameraPicker = [this] {
            cameraPicker = std::make_shared<FakeCameraPicker>(cameraShot);
            return cameraPicker;
        };
        server().answerJson(path("v3/app_index/echo_qiniu_token"), {{"status", "true"}, {"uptoken", "up-token"}});

        for (const char* name : {"ReportViewController", "MakeSureViewController", "UserMsgController"})
            OpenedScreen::stand(QString::fromLatin1(name));
    }

    void TearDown() override
    {
        chat.reset();
        window().setRootViewController(nullptr);
        drain();
        m_store.stop();
        // The screens of other areas are theirs again.
        ScreenCatalog::registerAll();
        SignedInStackTest::TearDown();
    }

    // ---- Answers that arrive late

    // The requests made inside `send` go to a second server, which holds its answer to
    // `apiPath` until the test releases it there; requests made after go to the test's own
    // server again. So an older answer can be made to arrive after a newer one. Null when the
    // request did not arrive.
    std::unique_ptr<FakeApiServer> heldElsewhere(const QString& apiPath, const QJsonObject& answer,
                                                 const std::function<void()>& send)
    {
        auto late = std::make_unique<FakeApiServer>();
        if (!late->start())
            return nullptr;
        late->answerJson(path(apiPath), answer);
        late->hold(path(apiPath));
        environment().defaults->set("IP", late->url("/index.php/"));
        send();
        const bool arrived = waitFor([&] { return late->heldAnswers(path(apiPath)) == 1; });
        environment().defaults->set("IP", baseUrl());
        return arrived ? std::move(late) : nullptr;
    }

    // ---- Records

    static QJsonObject record(const QString& content, const QString& from = "he", const QString& type = "0",
                              const QString& time = "2024-05-21 09:30")
    {
        return {{"content", content}, {"send_time", time}, {"type", type}, {"msg_from", from},
                {"he_head_pic", "he.png"}, {"my_head_pic", "me.png"}};
    }
    // `count` text records "<prefix>0", "<prefix>1"…, alternating between the two writers.
    static QJsonArray texts(int count, const QString& prefix = "m")
    {
        QJsonArray records;
        for (int i = 0; i < count; ++i)
            records.append(record(prefix + QString::number(i), i % 2 ? "me" : "he"));
        return records;
    }
    static QJsonObject page(const QJsonValue& records) { return {{"status", "true"}, {"msg", ""}, {"data", records}}; }

    static inline const QString kRecordsApi = QStringLiteral("v3/msg/get_private_msg");
    static QString recordsPath() { return path(kRecordsApi); }
    static QString sendPath() { return path("v3/msg/send_msg_to"); }

    void answerRecords(const QJsonValue& records) { server().answerJson(recordsPath(), page(records)); }
    void answerSend(const QString& status)
    {
        server().answer(sendPath(), FakeResponse::json({{"status", status}, {"msg", "ok"}}));
    }
    int recordRequests() { return server().requestCount(recordsPath()); }
    QStringList requestedPages()
    {
        QStringList pages;
        for (const FakeRequest& request : server().requests(recordsPath()))
            pages << request.queryValue("page");
        return pages;
    }

    // Pushes the chat with the partner and waits until the newest page has been asked for and,
    // with `rows` >= 0, until that many rows show.
    void openChat(int rows = -1)
    {
        chat = std::make_shared<SendPrivateMessagesViewController>();
        chat->setUser_id(kPartner);
        chat->setTitle("林小雨");
        nav->pushViewController(chat, false);
        ASSERT_TRUE(waitFor([&] { return recordRequests() >= 1; }));
        if (rows >= 0) {
            ASSERT_TRUE(waitFor([&] { return chat->rows().size() == rows; }));
        }
        drain();
    }

    TableView& table() { return *chat->tableView(); }
    ChatRecordCell* cellAt(int row)
    {
        table().scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::Middle, false);
        return dynamic_cast<ChatRecordCell*>(table().cellForRowAtIndexPath({0, row}));
    }
    // The rows' texts top to bottom (a picture row's key).
    QStringList rowTexts()
    {
        QStringList texts;
        for (const ChatRow& row : chat->rows())
            texts << row.text(chat->mainArray());
        return texts;
    }

    // Pulls the records down from their top.
    void pullDown()
    {
        table().setContentOffset({0, table().minimumContentOffsetY()});
        RefreshHeader* header = RefreshHeader::of(&table());
        ASSERT_TRUE(header);
        ASSERT_TRUE(header->simulatePullDown());
    }
    bool refreshing() { return RefreshHeader::of(&table())->isRefreshing(); }

    // Types into the chat's input as a person would.
    void typeMessage(const QString& text) { ASSERT_TRUE(driver().type(chat->mainTextView(), text)); }

    // Holds a finger on the widget for `seconds` of the virtual clock.
    void holdOn(QWidget* widget, double seconds, QPoint at = {})
    {
        const QPoint point = at.isNull() ? widget->rect().center() : at;
        QTest::mousePress(widget, Qt::LeftButton, {}, point);
        scheduler().advance(seconds);
        drain();
        QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
        drain();
    }

    // A moment a person looks at the screen (see lookAt); a message may end in "…".
    void look(const QString& moment, const QStringList& freeTexts = {}) { lookAt(driver(), moment, freeTexts); }

    std::shared_ptr<OpenedScreen> topOpened() { return std::dynamic_pointer_cast<OpenedScreen>(nav->topViewController()); }

    FakeObjectStore& store() { return m_store; }

    std::shared_ptr<FakeReachability> reachability;
    std::shared_ptr<FakeCameraPermission> cameraPermission;
    QList<QImage> albumPictures;
    QImage cameraShot;
    std::shared_ptr<FakePhotoPicker> photoPicker;
    std::shared_ptr<FakeCameraPicker> cameraPicker;

    std::shared_ptr<SendPrivateMessagesViewController> chat;

private:
    FakeObjectStore m_store;
};
