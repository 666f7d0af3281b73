/*
 * Tests for the profile screen. The avatar is saved half a second after a library pick or a camera
 * shot, through an upload token, an upload to the store, and edit_info carrying the store's key.
 * The file also covers renaming and signing out. SetUp stores a session token and always answers
 * the token request with "up-1". It then shows a home screen and pushes the profile screen with an
 * empty avatar url. The tests script the fake server and store, advance the scheduler past the
 * save delay and the toasts, then check the uploaded image, the query values and the stack.
 */
#include "AccountsTest.h"

#include "accounts/AvatarPicture.h"
#include "accounts/ChangeName.h"
#include "accounts/ChangePwdViewController.h"
#include "accounts/LoginViewController.h"
#include "accounts/MYViewController.h"
#include "platform/ui/Images.h"
#include "shell/BaseviewController.h"

#include <QBuffer>

namespace {

// kToken yields the upload token, kEdit saves either the avatar key ("pic") or the name
// ("nickname"), and kLogout ends the session.
const QString kToken = "v3/app_index/echo_qiniu_token";
const QString kEdit = "v3/vkt/api/edit_info";
const QString kLogout = "v3/login/logout";

// A picture whose left and right halves differ, so that a crop off the middle would show.
QImage portrait(int width, int height)
{
    // Rows outside the centred width-sized square turn red. For 720×960 that means rows 0–119 and
    // 840–959, which leaves a blue 720×720 middle. For 300×200 both bounds fall outside the
    // picture, so it stays all blue.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y < (height - width) / 2 || y >= (height + width) / 2)
                picture.setPixel(x, y, qRgb(255, 0, 0));
    return picture;
}

class ProfileTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        environment().defaults->set("KTOKEN", "tok-5");
        answer(kToken, QJsonObject{{"status", "true"}, {"is_login", 1}, {"uptoken", "up-1"}});
        home = std::make_shared<BaseviewController>();
        home->setTitle("企业中心");
        showInStack(home);
        profile = std::make_shared<MYViewController>();
        profile->setTitle("编辑资料");
        profile->setName("青木文化传媒");
        // An empty url has to show the "head_70_" placeholder, which the first test checks.
        profile->setUrl("");
        rootStack()->pushViewController(profile, false);
        drain();
    }

    // The fixture's references go first, so the screens can be freed before the base class tears
    // down.
    void TearDown() override
    {
        profile.reset();
        home.reset();
        AccountsTest::TearDown();
    }

    // Picks the library's picture through the sheet.
    void pickFromLibrary()
    {
        ASSERT_TRUE(driver().tapText("LOGO"));
        drain();
        ASSERT_TRUE(driver().alert());
        ASSERT_TRUE(driver().tapAlertAction("从手机选择"));
        drain();
    }

    std::shared_ptr<BaseviewController> home;
    std::shared_ptr<MYViewController> profile;
};

}  // namespace

TEST_F(ProfileTest, TheProfileShowsItsRowsAndThePlaceholderForAnUnusableUrl)
{
    EXPECT_EQ(driver().navigationBarTitle(), "编辑资料");
    for (const char* text : {"LOGO", "企业名", "修改密码", "退出登录", "青木文化传媒"})
        EXPECT_TRUE(driver().findByText(QString::fromUtf8(text))) << text;
    ASSERT_TRUE(profile->headerImage());
    EXPECT_EQ(profile->headerImage()->image().toImage(), Images::named("head_70_").toImage());
    EXPECT_EQ(profile->tableview()->geometry(), QRect(0, 73, 375, 158));
    look("loaded");

    ASSERT_TRUE(driver().tapText("修改密码"));
    drain();
    EXPECT_TRUE(top<ChangePwdViewController>());
}

TEST_F(ProfileTest, ALibraryPictureIsCroppedScaledUploadedWithoutAKeyAndSetAsTheAvatar)
{
    libraryPictures = {portrait(720, 960)};
    answer(kEdit, envelope("true", "头像修改成功"));
    pickFromLibrary();
    ASSERT_EQ(photoPickers.size(), 1);
    EXPECT_EQ(photoPickers.first()->maximumCount(), 1);
    drain();

    // Half a second after the pick the save starts with the upload token.
    EXPECT_EQ(requests(kToken), 0);
    scheduler().advance(0.4);
    drain();
    EXPECT_EQ(requests(kToken), 0);
    scheduler().advance(0.1);
    ASSERT_TRUE(waitFor([&] { return requests(kEdit) == 1; }));
    EXPECT_EQ(lastRequest(kToken)->queryValue("token"), "tok-5");

    const auto uploads = store.uploads();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().token, "up-1");
    // No key is passed with the upload; the edit below sends the key the store produced.
    EXPECT_FALSE(uploads.first().key.has_value()) << "the store chooses the key";
    const QImage uploaded = QImage::fromData(uploads.first().data, "PNG");
    ASSERT_FALSE(uploaded.isNull()) << "PNG data";
    // 720×960 is cropped to the middle 720×720 square and then scaled to 360×360, so its centre
    // pixel (180, 180) must be the blue middle.
    EXPECT_EQ(uploaded.size(), QSize(360, 360)) << "the edited square at 360 wide";
    const QColor middle = uploaded.pixelColor(180, 180);
    EXPECT_LT(middle.red(), 40);
    EXPECT_GT(middle.blue(), 200) << "the middle of the picture, not its red top";

    const FakeRequest edit = *lastRequest(kEdit);
    EXPECT_EQ(keysOf(edit), (QStringList{"data", "token", "type"}));
    EXPECT_FALSE(edit.queryValue("data").isEmpty());
    EXPECT_EQ(edit.queryValue("type"), "pic");
    EXPECT_EQ(edit.queryValue("token"), "tok-5");
    // The "data" value must be a key the store actually holds.
    ASSERT_TRUE(store.stored(edit.queryValue("data")).has_value()) << "the key the store gave";

    ASSERT_TRUE(waitFor([&] { return toastShows("头像修改成功"); }));
    const QImage shown = profile->headerImage()->image().toImage();
    EXPECT_EQ(shown.size(), QSize(360, 360));
    scheduler().advance(1.9);
    drain();
    EXPECT_TRUE(toastShows("头像修改成功"));
    look("toast");
}

TEST_F(ProfileTest, APictureChosenJustBeforeGoingBackIsStillSaved)
{
    libraryPictures = {portrait(720, 960)};
    answer(kEdit, envelope("true", "头像修改成功"));
    pickFromLibrary();
    drain();

    // Back to the centre within the half second: the delayed save holds the profile.
    std::weak_ptr<MYViewController> left = profile;
    profile.reset();
    rootStack()->popViewController(false);
    drain();
    EXPECT_FALSE(left.expired());
    EXPECT_EQ(requests(kToken), 0);
    scheduler().advance(0.5);
    ASSERT_TRUE(waitFor([&] { return requests(kEdit) == 1; }));
    EXPECT_EQ(store.uploads().size(), 1);
    const FakeRequest edit = *lastRequest(kEdit);
    EXPECT_EQ(edit.queryValue("type"), "pic");
    EXPECT_TRUE(store.stored(edit.queryValue("data")).has_value()) << "the key the store gave";
    ASSERT_TRUE(waitForHandled(kEdit, 1));
    drain();
    // Once the edit is handled nothing should hold the profile any longer.
    EXPECT_TRUE(left.expired()) << "let go once the save has ended";
}

// Three store failures are tried: a 401, a 200 without a key, and a plain-text body. Each must end
// in the timeout toast with no edit request and the placeholder still shown. A dropped token
// request must end silently before any upload.
TEST_F(ProfileTest, AnAvatarTheStoreDidNotKeepIsNeverSetOnTheAccount)
{
    libraryPictures = {portrait(300, 200)};
    struct Case {
        const char* name;
        FakeResponse answer;
    };
    const Case cases[] = {
        {"refused token", FakeResponse::json({{"error", "bad token"}}, 401)},
        {"200 without a key", FakeResponse::json({{"hash", "Fh8xVqod2MQ1mocfI4S4KpRL6D98"}})},
        {"not JSON", FakeResponse::raw("stored", "text/plain")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.scriptUpload(1, c.answer);
        pickFromLibrary();
        scheduler().advance(0.5);
        ASSERT_TRUE(waitFor([&] { return toastShows("网络请求超时"); }));
        EXPECT_EQ(requests(kEdit), 0);
        EXPECT_EQ(profile->headerImage()->image().toImage(), Images::named("head_70_").toImage());
        letToastsEnd();
    }

    // A token request that fails ends the save silently.
    answer(kToken, FakeResponse::dropped());
    const int tokens = requests(kToken);
    pickFromLibrary();
    scheduler().advance(0.5);
    ASSERT_TRUE(waitForHandled(kToken, tokens + 1));
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    // Three uploads, one per store case; the dropped token stopped the fourth pick before
    // uploading.
    EXPECT_EQ(store.uploads().size(), std::size(cases));
}

// The scale sets the width to 360 and keeps the aspect ratio. So 720×960 becomes 360×480 and
// 4000×1000 becomes 360×90. 5000×2 would come to 0.144 rows and is kept at 1. A null image or one
// 0 wide gives empty upload data.
TEST_F(ProfileTest, PicturesOfNoSizeAreNotSavedAndAThinPictureKeepsOnePixel)
{
    EXPECT_TRUE(AvatarPicture::uploadData(QImage()).isEmpty());
    EXPECT_TRUE(AvatarPicture::uploadData(QImage(0, 10, QImage::Format_RGB32)).isEmpty());
    EXPECT_EQ(AvatarPicture::scaled(portrait(720, 960)).size(), QSize(360, 480));
    EXPECT_EQ(AvatarPicture::scaled(QImage(4000, 1000, QImage::Format_RGB32)).size(), QSize(360, 90));
    EXPECT_EQ(AvatarPicture::scaled(QImage(5000, 2, QImage::Format_RGB32)).size(), QSize(360, 1));
    const QImage thin = QImage::fromData(AvatarPicture::uploadData(QImage(5000, 2, QImage::Format_RGB32)), "PNG");
    EXPECT_EQ(thin.size(), QSize(360, 1));
}

TEST_F(ProfileTest, TheCameraAsksForItsPermissionAndARefusalShowsTheAlert)
{
    cameraShot = portrait(600, 400);
    answer(kEdit, envelope("true", "头像修改成功"));

    // Denied: an alert instead of the camera, and after its button no save starts even 0.5 s
    // later.
    cameraPermission->status = CameraPermission::Status::Denied;
    ASSERT_TRUE(driver().tapText("LOGO"));
    drain();
    ASSERT_TRUE(driver().tapAlertAction("拍照"));
    drain();
    const auto alert = driver().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "请在设备的 设置-隐私-相机 中允许访问相机。");
    EXPECT_EQ(alert->actions, QStringList{"确定"});
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    scheduler().advance(0.5);
    drain();
    EXPECT_EQ(requests(kToken), 0);

    // Not asked yet: the question and the camera together.
    cameraPermission->status = CameraPermission::Status::NotDetermined;
    ASSERT_TRUE(driver().tapText("LOGO"));
    drain();
    ASSERT_TRUE(driver().tapAlertAction("拍照"));
    EXPECT_EQ(cameraPermission->requests, 1);
    drain();
    scheduler().advance(0.5);
    ASSERT_TRUE(waitFor([&] { return requests(kEdit) == 1; }));
    EXPECT_EQ(QImage::fromData(store.uploads().first().data, "PNG").size(), QSize(360, 360));
}

// An unchanged name goes back at once without a request. A changed name is sent untrimmed, as
// typed. A dropped rename shows "网络请求失败", unlike the timeout toast used elsewhere in this file.
TEST_F(ProfileTest, RenamingSendsOnlyAChangedNameAndGoesBackOnceTheToastHasGone)
{
    ASSERT_TRUE(driver().tapText("企业名"));
    drain();
    auto rename = top<ChangeName>();
    ASSERT_TRUE(rename);
    EXPECT_EQ(driver().navigationBarTitle(), "修改企业名");
    EXPECT_EQ(rename->lab()->text(), "青木文化传媒");
    look("loaded");

    // Unchanged: back at once, nothing sent.
    ASSERT_TRUE(driver().tapText("提交"));
    drain();
    EXPECT_EQ(top<MYViewController>(), profile);
    EXPECT_EQ(requests(kEdit), 0);

    // Refused: the toast, the screen stays. Failed: "网络请求失败".
    ASSERT_TRUE(driver().tapText("企业名"));
    drain();
    rename = top<ChangeName>();
    rename->lab()->setText(" 青木文化 ");
    answerOnce(kEdit, envelope("false", "名称已被使用"));
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return toastShows("名称已被使用"); }));
    letToastsEnd(1.0);
    EXPECT_EQ(top<ChangeName>(), rename);
    answerOnce(kEdit, FakeResponse::dropped());
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return toastShows("网络请求失败"); }));
    letToastsEnd(1.0);
    EXPECT_EQ(top<ChangeName>(), rename);

    // Accepted: the profile shows the name at once; the screen goes when the toast has.
    const int before = requests(kEdit);
    answer(kEdit, envelope("true", "修改成功"));
    EXPECT_EQ(tapTwiceInFlight("提交", kEdit), 1) << "one rename at a time";
    ASSERT_TRUE(waitFor([&] { return toastShows("修改成功"); }));
    const FakeRequest edit = *lastRequest(kEdit);
    EXPECT_EQ(edit.queryValue("type"), "nickname");
    EXPECT_EQ(edit.queryValue("data"), " 青木文化 ");
    // The profile's label must take the new name as soon as the answer arrives, before the rename
    // screen leaves.
    EXPECT_EQ(profile->namelable()->text(), " 青木文化 ");
    ASSERT_TRUE(driver().tapText("提交"));
    EXPECT_EQ(requests(kEdit), before + 1) << "nor while its toast runs";
    scheduler().advance(0.9);
    drain();
    EXPECT_EQ(top<ChangeName>(), rename);
    letToastsEnd(0.2);
    EXPECT_EQ(top<MYViewController>(), profile);
}

// A "false" sign-out shows nothing, and a dropped one shows the timeout toast; both keep the
// token. A "true" answer keeps the token while its toast shows. Then the stack must be replaced by
// a lone sign-in screen, with KTOKEN present but empty and the nickname kept.
TEST_F(ProfileTest, SigningOutEndsTheSessionAfterTheToastOnlyWhenTheServerAgrees)
{
    environment().defaults->set("nickname", "青木文化传媒");

    // Not "true": nothing shows. A failure: the network toast for a second.
    answerOnce(kLogout, envelope("false", "稍后再试"));
    ASSERT_TRUE(driver().tapText("退出登录"));
    ASSERT_TRUE(waitForHandled(kLogout, 1));
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    answerOnce(kLogout, FakeResponse::dropped());
    ASSERT_TRUE(driver().tapText("退出登录"));
    ASSERT_TRUE(waitFor([&] { return toastShows("网络请求超时"); }));
    letToastsEnd(1.0);
    EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-5");

    answer(kLogout, envelope("true", "退出成功"));
    EXPECT_EQ(tapTwiceInFlight("退出登录", kLogout), 1) << "one sign-out at a time";
    ASSERT_TRUE(waitFor([&] { return toastShows("退出成功"); }));
    EXPECT_EQ(lastRequest(kLogout)->queryValue("token"), "tok-5");
    scheduler().advance(0.9);
    drain();
    EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-5");
    letToastsEnd(0.2);

    auto stack = rootStack();
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()));
    EXPECT_TRUE(env::defaults().contains("KTOKEN"));
    EXPECT_EQ(env::defaults().string("KTOKEN"), "");
    EXPECT_EQ(env::defaults().string("nickname"), QString("青木文化传媒"));
    // The sign-in screen can push its own screens.
    ASSERT_TRUE(driver().tapText("注册"));
    drain();
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"登录", "注册"}));
}
