/*
 * Tests sending pictures from the chat's picture panel. Album and camera picks are uploaded to the
 * store one at a time, each after fetching an upload token, and the stored keys are then sent
 * together as one message of type 1. While uploads run, a PictureUploadBox over a full-screen mask
 * shows title, percentage and count; it fades in and out over 0.7 s, or goes with the toast on
 * failure. Holding the token request lets a test see each step. SetUp answers records and sends
 * before opening a two-record chat.
 */
#include "ChatTest.h"

#include "messages/ChatPictureMessages.h"
#include "messages/PictureUploadBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

namespace {

const QString kUploadFailedToast = QStringLiteral("图片上传失败，请检查网络设置");

QImage picture(int width, int height, QColor color = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class ChatPicturesTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        answerRecords(texts(2));
        answerSend("true");
        openChat(2);
    }

    static QString tokenPath() { return path("v3/app_index/echo_qiniu_token"); }
    ChatPictureMessages& pictures() { return chat->pictures(); }
    PictureUploadBox* box() { return pictures().box(); }
    int sends() { return server().requestCount(sendPath()); }
    // The box's texts: title, percentage and count.
    QStringList boxTexts() { return box() ? QStringList{box()->lab()->text(), box()->perLab()->text(), box()->qieLab()->text()} : QStringList{}; }

    void openPanel()
    {
        ASSERT_TRUE(driver().tap(chat->sendPic()));
        scheduler().advance(0.3);  // the panel rises
        drain();
        ASSERT_TRUE(pictures().selctVIew());
    }
    void tapAlbum() { ASSERT_TRUE(driver().tapName("newsPicture")); }
    void tapCamera() { ASSERT_TRUE(driver().tapName("newsCamera")); }
    // The keys the store took, in the order it took them.
    QStringList storedKeys()
    {
        QStringList keys;
        for (const FakeUpload& upload : store().uploads()) {
            // Only uploads the store accepted with status 200 and that carry a key are counted, so
            // a failed upload adds no key.
            if (upload.status == 200 && upload.key)
                keys << *upload.key;
        }
        return keys;
    }
};

}  // namespace

TEST_F(ChatPicturesTest, ThePicturePanelRisesOnceUnderTheInputBar)
{
    openPanel();
    EXPECT_EQ(pictures().selctVIew()->geometry(), QRect(0, H - 70, W, 70));
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 120, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, H - 120 - (H - 113), W, H - 113));
    EXPECT_EQ(driver().findByName("newsPicture")->geometry(), QRect(10, 10, 44, 38));
    EXPECT_EQ(driver().findByName("newsCamera")->geometry(), QRect(80, 10, 44, 38));
    QWidget* panel = pictures().selctVIew();
    ASSERT_TRUE(driver().tap(chat->sendPic()));
    drain();
    // A second tap on the picture button leaves the same panel in place.
    EXPECT_EQ(pictures().selctVIew(), panel) << "a second tap does nothing";
    // Counts every widget named picturePanel, so one shows that no duplicate was added.
    EXPECT_EQ(driver().findAllByName("picturePanel").size(), 1);

    ASSERT_TRUE(driver().tap(chat->mainTextView()));
    drain();
    EXPECT_FALSE(pictures().selctVIew());
    EXPECT_FALSE(chat->bottomCreate());
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
}

TEST_F(ChatPicturesTest, AlbumPicturesAreUploadedWithTheirProgressThenSentAsOneMessage)
{
    albumPictures = {picture(40, 30, Qt::red), picture(50, 30, Qt::green), picture(60, 30, Qt::blue)};
    // Each picture's upload token is held, so that every step of the box can be seen.
    server().hold(tokenPath());
    openPanel();
    tapAlbum();
    drain();
    ASSERT_TRUE(photoPicker);
    EXPECT_EQ(photoPicker->maximumCount(), 9);
    ASSERT_TRUE(waitFor([&] { return box() != nullptr; }));
    EXPECT_TRUE(chat->createProgress());
    const QWidget* boxView = box()->back();
    // A 250×70 box centred in the window, at x (W−250)/2 and y (H−70)/2, rounded through toRect.
    EXPECT_EQ(boxView->geometry(), QRectF((W - 250) / 2.0, (H - 70) / 2.0, 250, 70).toRect());
    EXPECT_EQ(box()->mennban()->geometry(), QRect(0, 0, W, H));
    EXPECT_EQ(boxTexts(), (QStringList{"图片正在上传中，请稍等", "0％", "0/3"}));

    // The mask and the box appear in 0.7 s.
    EXPECT_EQ(box()->mennbanAlpha(), 0);
    scheduler().advance(0.35);
    drain();
    look("appearing");
    EXPECT_GT(box()->mennbanAlpha(), 0);
    EXPECT_LT(box()->mennbanAlpha(), 1);
    scheduler().advance(0.35);
    drain();
    EXPECT_EQ(box()->mennbanAlpha(), 1);

    // While the box is up its mask takes every touch: no second pick.
    EXPECT_FALSE(driver().tapName("newsPicture"));
    drain();
    EXPECT_EQ(photoPicker->presented, 1);

    // The percentage is done over total, rounded: 1/3 gives 33 and 2/3 gives 67.
    const QStringList steps[] = {
        {"图片正在上传中，请稍等", "33％", "1/3"},
        {"图片正在上传中，请稍等", "67％", "2/3"},
    };
    for (const QStringList& step : steps) {
        // Each upload waits for its own token; releaseOne lets exactly one through, so the box
        // moves one step per release.
        ASSERT_TRUE(waitFor([&] { return server().heldAnswers(tokenPath()) == 1; }));
        server().releaseOne(tokenPath());
        ASSERT_TRUE(waitFor([&] { return boxTexts() == step; })) << step.join(' ').toStdString();
        EXPECT_EQ(sends(), 0);
    }
    look("uploading");
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(tokenPath()) == 1; }));
    // Releases the last token; the single send happens only after all three uploads.
    server().release(tokenPath());
    ASSERT_TRUE(waitFor([&] { return sends() == 1; }));
    EXPECT_EQ(boxTexts(), (QStringList{"图片上传成功!", "上传完成", "3/3"}));
    EXPECT_DOUBLE_EQ(box()->progress()->progress(), 1.0);

    const FakeRequest send = *server().lastRequest(sendPath());
    const QStringList keys = storedKeys();
    ASSERT_EQ(keys.size(), 3);
    // The content is the stored keys joined by commas in upload order.
    EXPECT_EQ(send.queryValue("content"), keys.join(','));
    EXPECT_EQ(send.queryValue("type"), "1");
    EXPECT_EQ(send.queryValue("user_id"), kPartner);
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"发送成功"}; }));
    look("toast");

    // The box fades to alpha 0 in 0.7 s, then goes with its mask.
    EXPECT_EQ(box()->backAlpha(), 1);
    scheduler().advance(0.35);
    drain();
    ASSERT_TRUE(box());
    EXPECT_GT(box()->backAlpha(), 0);
    EXPECT_LT(box()->backAlpha(), 1);
    EXPECT_EQ(box()->mennbanAlpha(), 1) << "the mask stays until the box has gone";
    // 0.35 + 0.25 = 0.6 s and the box is still there; a further 0.2 s passes the 0.7 s fade and it
    // goes.
    scheduler().advance(0.25);
    drain();
    EXPECT_TRUE(box()) << "the box fades for 0.7 seconds";
    scheduler().advance(0.2);
    drain();
    EXPECT_FALSE(box());
    EXPECT_FALSE(driver().findByName("uploadMask"));
    EXPECT_FALSE(chat->createProgress());
    EXPECT_TRUE(pictures().selctVIew()) << "the panel stays after a pick";
}

TEST_F(ChatPicturesTest, PickingNoPictureDoesNothing)
{
    albumPictures = {};
    openPanel();
    tapAlbum();
    ASSERT_TRUE(waitFor([&] { return photoPicker && photoPicker->presented == 1; }));
    drain();  // the picker answers through the main queue
    EXPECT_FALSE(box());
    // An empty pick fetches no token and uploads nothing.
    EXPECT_EQ(requestLog().started(tokenPath()), 0);
    EXPECT_TRUE(store().uploads().isEmpty());
}

TEST_F(ChatPicturesTest, AFailedUploadSaysSoAndSendsNothing)
{
    albumPictures = {picture(40, 30), picture(50, 30), picture(60, 30)};
    // The second upload gets status 500, so the third is never tried.
    store().failUpload(2, 500);
    openPanel();
    tapAlbum();
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kUploadFailedToast}; }));
    look("toast");
    EXPECT_EQ(boxTexts().value(0), "图片上传失败!");
    EXPECT_EQ(store().uploads().size(), 2) << "no picture after the failed one";
    // The box is still up at 0.9 s and has gone with the toast by 1.1 s.
    scheduler().advance(0.9);
    drain();
    EXPECT_TRUE(box());
    scheduler().advance(0.2);
    drain();
    EXPECT_FALSE(box()) << "the box goes with the toast";
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(requestLog().started(sendPath()), 0);
}

TEST_F(ChatPicturesTest, WithoutANetworkNothingIsUploadedNorSentLater)
{
    reachability->setStatus(Reachability::Status::NotReachable);
    albumPictures = {picture(40, 30)};
    openPanel();
    tapAlbum();
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kUploadFailedToast}; }));
    EXPECT_FALSE(box()) << "the box goes at once";
    reachability->setStatus(Reachability::Status::ReachableViaWiFi);
    drain();  // the second report comes through the event loop
    // Returning to a network resumes nothing: no token is fetched and nothing is sent.
    EXPECT_EQ(requestLog().started(tokenPath()), 0);
    EXPECT_EQ(requestLog().started(sendPath()), 0);
}

TEST_F(ChatPicturesTest, TheCameraSendsThePictureAsShotWithItsBytesProgress)
{
    cameraShot = picture(80, 40, Qt::magenta);
    openPanel();
    tapCamera();
    ASSERT_TRUE(waitFor([&] { return sends() == 1; }));
    ASSERT_TRUE(cameraPicker);
    EXPECT_EQ(boxTexts(), (QStringList{"图片上传成功!", "上传完成", "1/1"}));
    const QStringList keys = storedKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(server().lastRequest(sendPath())->queryValue("content"), keys.first());
    // The uploaded bytes decode to the full 80×40 shot.
    EXPECT_EQ(QImage::fromData(store().uploads().first().data).size(), QSize(80, 40)) << "not the square crop";
}

TEST_F(ChatPicturesTest, TheCameraWaitsForItsPermission)
{
    using Status = CameraPermission::Status;
    // The stored status, what a permission request would answer, whether the camera must open, and
    // whether the settings alert must show.
    struct Case {
        const char* name;
        Status status;
        bool grant;
        bool camera;
        bool alert;
    };
    const Case cases[] = {
        {"authorized", Status::Authorized, true, true, false},
        {"asked and granted", Status::NotDetermined, true, true, false},
        {"asked and refused", Status::NotDetermined, false, false, false},
        {"denied", Status::Denied, true, false, true},
        {"restricted", Status::Restricted, true, false, true},
    };
    // With no shot the camera is cancelled, so no case uploads or shows a box.
    cameraShot = {};  // the camera is cancelled: nothing to upload
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a picker from an earlier case cannot satisfy this one.
        cameraPicker.reset();
        cameraPermission->status = c.status;
        cameraPermission->grant = c.grant;
        cameraPermission->requests = 0;
        cameraPermission->settingsOpened = 0;
        // The panel stays between cases, so it is opened only when it is missing.
        if (!pictures().selctVIew())
            openPanel();
        tapCamera();
        // Only an undetermined status asks for permission; the other statuses act on what is
        // stored.
        if (c.status == Status::NotDetermined) {
            ASSERT_TRUE(waitFor([&] { return cameraPermission->requests == 1; }));
        }
        if (c.alert) {
            ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
            look("alert");
            const auto alert = *driver().alert();
            EXPECT_EQ(alert.title, "需要相机权限");
            EXPECT_EQ(alert.message, "请在[设置]→[隐私]→[相机]开启权限");
            EXPECT_EQ(alert.actions, (QStringList{"取消", "去开启"}));
            // The second action opens the settings exactly once.
            ASSERT_TRUE(driver().tapAlertAction("去开启"));
            drain();
            EXPECT_EQ(cameraPermission->settingsOpened, 1);
        }
        if (c.camera) {
            ASSERT_TRUE(waitFor([&] { return cameraPicker && cameraPicker->presented == 1; }));
        } else {
            // The permission's answers come through the scheduler, which the drain runs.
            drain();
            EXPECT_FALSE(cameraPicker);
        }
        // The camera is cancelled in every case, so no upload box appears.
        EXPECT_FALSE(box());
    }
}
