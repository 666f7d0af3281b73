/*
 * Sets up the publishing screens in a window on the object store fixture, signed in with a stored
 * token, with the photo and camera pickers and the payment screen replaced by fakes that record
 * themselves. SetUp builds a tab bar holding a navigation controller over a plain root. Tests then
 * push a compose screen with pushCompose and read the recorded fakes from `payments`,
 * `photoPickers` and `cameras`, in the order they were made. The upload token path always answers
 * with a fixed token. TearDown detaches the window's root before it drops the recorded fakes and
 * the stack.
 */
#pragma once

#include "OpenedScreen.h"
#include "missions/SendMissionViewController.h"
#include "models/missions/SchoolModel.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/BaseviewController.h"
#include "shell/ScreenRegistry.h"
#include "support/FakeCameraPermission.h"
#include "support/FakeCameraPicker.h"
#include "support/FakePhotoPicker.h"
#include "support/WithWindow.h"
#include "upload/ObjectStoreFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// The publishing screens in a phone window, in a navigation stack under a tab bar, against the
// fake API server and object store, with the device stand-ins the test scripts.
class MissionsScreenTest : public WithWindow<ObjectStoreFixture> {
protected:
    void SetUp() override
    {
        WithWindow<ObjectStoreFixture>::SetUp();
        // The token goes into the defaults before any screen is created.
        environment().defaults->set("KTOKEN", "tok-1");
        // Where the payment screen would open: each one made is kept in `payments`.
        OpenedScreen::stand("PayViewController",
                            [this](const std::shared_ptr<OpenedScreen>& screen) { payments.push_back(screen); });

        environment().cameraPermission = camera;
        // Each photo picker the screen asks for gets the limit the screen passes and the current
        // `pickedPictures`, and is kept in `photoPickers` for the test to drive.
        environment().makePhotoPicker = [this](int maximumCount) {
            auto picker = std::make_shared<FakePhotoPicker>(maximumCount, pickedPictures);
            photoPickers.push_back(picker);
            return std::static_pointer_cast<PhotoPicker>(picker);
        };
        environment().makeCameraPicker = [this] {
            auto picker = std::make_shared<FakeCameraPicker>(cameraShot);
            cameras.push_back(picker);
            return std::static_pointer_cast<CameraPicker>(picker);
        };
        // Any upload asks this path for a token first, so it is answered here once for every test.
        server().answerJson(path("v3/app_index/echo_qiniu_token"), {{"status", "true"}, {"uptoken", "up-1"}});

        root = std::make_shared<BaseviewController>();
        root->setTitle("首页");
        nav = std::make_shared<NavigationController>(root);
        // The home tab makes its stack's bar opaque; the screens above it are laid out below it.
        nav->navigationBar()->setTranslucent(false);
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({nav});
        // The tab bar is the window's root, and drain lets the first layout run before a test
        // pushes anything.
        window().setRootViewController(tabs);
        drain();
    }

    void TearDown() override
    {
        // The window lets go of the stack first, then the recorded fakes and the stack are
        // released, all before the base fixture tears down.
        window().setRootViewController(nullptr);
        payments.clear();
        photoPickers.clear();
        cameras.clear();
        nav.reset();
        tabs.reset();
        root.reset();
        WithWindow<ObjectStoreFixture>::TearDown();
    }

    // ---- Answers

    static QJsonObject ok(const QJsonValue& data)
    {
        // An accepted answer in the API's envelope: status "true", an empty message, signed in,
        // and `data` as given.
        return {{"status", "true"}, {"msg", ""}, {"is_login", 1}, {"data", data}};
    }
    // Ids are strings counted from `firstId`, so names {"A", "B"} with firstId 5 give sh_id "5"
    // and "6".
    static QJsonArray schools(const QStringList& names, int firstId = 1)
    {
        QJsonArray list;
        for (int i = 0; i < names.size(); ++i)
            list.append(QJsonObject{{"sh_id", QString::number(firstId + i)}, {"sh_school", names[i]}});
        return list;
    }
    // The models the school list builds, numbered from 1: count 2 gives ("1", "学校1") and ("2",
    // "学校2").
    static QList<SchoolModel> schoolModels(int count)
    {
        QList<SchoolModel> list;
        for (int i = 0; i < count; ++i)
            list.append({QString::number(i + 1), QString("学校%1").arg(i + 1)});
        return list;
    }

    // How many requests the fake server received at the path, whether or not they were answered.
    int requests(const QString& apiPath) { return server().requestCount(path(apiPath)); }

    // ---- Screens

    // A compose screen of a kind, pushed above the root with the tab bar hidden.
    std::shared_ptr<SendMissionViewController> pushCompose(int kind, const QString& typeId = "7",
                                                           const QString& typeText = "跑腿")
    {
        auto screen = std::make_shared<SendMissionViewController>();
        screen->setMissionTypeID(typeId);
        screen->setMissionTypeText(typeText);
        screen->setMissionType(kind);
        // The compose screen hides the tab bar, as it does when it is opened from the home tab.
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, true);
        drain();
        return screen;
    }

    // The default of 2.1 seconds is a little more than the two seconds a toast stands.
    void letToastsEnd(double seconds = 2.1)
    {
        scheduler().advance(seconds);
        drain();
    }

    static QImage picture(QColor color) { return ObjectStoreFixture::picture(40, 30, color); }

    // The camera permission fake is shared with the environment, so a test can set its answer
    // before it taps.
    std::shared_ptr<FakeCameraPermission> camera = std::make_shared<FakeCameraPermission>();
    // Each photo picker gets these pictures when it is made, so set them before the screen opens a
    // picker.
    QList<QImage> pickedPictures;
    // The picture each camera picker returns, given to the picker when it is made.
    QImage cameraShot;
    std::vector<std::shared_ptr<OpenedScreen>> payments;
    std::vector<std::shared_ptr<FakePhotoPicker>> photoPickers;
    std::vector<std::shared_ptr<FakeCameraPicker>> cameras;

    std::shared_ptr<BaseviewController> root;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TabBarController> tabs;
};
