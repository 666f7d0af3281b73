/*
 * Drives the business-centre tab and the screens it opens in the phone window, against the fake
 * servers and the fake object store. The tests cover loading the account on each appearance and
 * the spinner's lifetime. They also cover how a failure clears the header while keeping the
 * balance, and navigation to the profile, the wallet and the feedback screen. The cache size and
 * its clearing are checked, as is feedback submission with its alerts and session expiry. Most
 * tests start from showCentre, which scripts the user answer with the picture-host prefix so the
 * avatar resolves to the object store.
 */
#include "AccountsTest.h"

#include "accounts/BusinessCenterViewController.h"
#include "accounts/CacheFolder.h"
#include "accounts/GYWMViewController.h"
#include "accounts/LoginViewController.h"
#include "accounts/MYViewController.h"
#include "accounts/YJFKViewController.h"
#include "platform/core/Paths.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextView.h"
#include "shell/BaseviewController.h"
#include "shell/MainViewController.h"
#include "support/HeldWorkers.h"
#include "support/ScreenEnding.h"

#include <QBuffer>
#include <QFile>

namespace {

const QString kUser = "v3/vkt/api/user";
const QString kAdvice = "v3/my/advice";

// The balance is taken as any JSON value, so tests pass it both as a string ("12.5") and as a
// number (12.5); both must render as "余额: ¥12.50".
QJsonObject account(const QJsonValue& balance, const QString& headPic = "avatar-7.png")
{
    QJsonObject answer = envelope(
        "true", "", QJsonObject{{"nickname", "青木文化传媒"}, {"home_address", "上海市徐汇区"}, {"balance", balance},
                                {"head_pic", headPic}});
    return answer;
}

// Writes exactly `bytes` bytes, so the cache-size test can add up known sizes.
void writeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

class CentreTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // A known token lets tests check that requests carry it (token=tok-1).
        environment().defaults->set("KTOKEN", "tok-1");
        // A solid red 70×70 PNG is stored as avatar-7.png. Sampling its centre pixel (35, 35)
        // tells the loaded avatar apart from the placeholder.
        QImage avatar(70, 70, QImage::Format_RGB32);
        avatar.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        avatar.save(&buffer, "PNG");
        store.put("avatar-7.png", png);
    }

    // The centre alone as the root of a stack, as its tab has it, once its account arrived.
    std::shared_ptr<BusinessCenterViewController> showCentre(const QJsonObject& answer)
    {
        this->answer(kUser, with(answer));
        auto centre = std::make_shared<BusinessCenterViewController>();
        showInStack(centre);
        // A filled name label means the account answer has been handled.
        EXPECT_TRUE(waitFor([&] { return centre->home() && !centre->home()->text().isEmpty(); }));
        EXPECT_TRUE(Spinner::visibleSpinners().isEmpty()) << "the overlay went once the request was on its way";
        drain();
        return centre;
    }

    // The answer with the picture host's prefix.
    QJsonObject with(QJsonObject answer)
    {
        answer.insert("qiniu_url", "http://" + store.host() + "/");
        answer.insert("big_endurl", "");
        return answer;
    }

    QString caches() const { return BusinessCenterViewController::cachesFolder(); }
};

}  // namespace

TEST_F(CentreTest, TheCentreIsTheFourthTabAndShowsTheAccount)
{
    answer(kUser, with(account("12.5")));
    Session::showTabBar();
    auto tabs = std::dynamic_pointer_cast<MainViewController>(window().rootViewController());
    ASSERT_TRUE(tabs);
    // The centre's stack is read from index 3, so at least four tabs must exist.
    ASSERT_GE(tabs->viewControllers().size(), 4u);
    auto stack = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers().at(3));
    ASSERT_TRUE(stack);
    auto centre = std::dynamic_pointer_cast<BusinessCenterViewController>(stack->viewControllers().front());
    ASSERT_TRUE(centre);
    tabs->setSelectedIndex(3);
    ASSERT_TRUE(waitFor([&] { return centre->home() && centre->home()->text() == "青木文化传媒"; }));
    EXPECT_EQ(driver().navigationBarTitle(), "企业中心");
    EXPECT_TRUE(stack->navigationBar()->titleFont() == systemFont(18));
    EXPECT_EQ(stack->navigationBar()->titleColor(), QColor(Qt::black));
    // "12.5" is shown with two decimals and a prefix: "余额: ¥12.50".
    ASSERT_TRUE(waitFor([&] { return centre->money() && centre->money()->text() == "余额: ¥12.50"; }));
    EXPECT_EQ(centre->add()->text(), "上海市徐汇区");
    for (const char* row : {"我的钱包", "意见反馈", "清理缓存", "关于我们"})
        EXPECT_TRUE(driver().findByText(QString::fromUtf8(row))) << row;
    ASSERT_TRUE(waitFor([&] { return centre->headerimage()->image().toImage().pixelColor(35, 35) == QColor(Qt::red); }));
    EXPECT_EQ(centre->url(), "http://" + store.host() + "/avatar-7.png");
    look("loaded");
}

TEST_F(CentreTest, TheAccountIsLoadedAgainOnEveryAppearance)
{
    auto centre = showCentre(account(12.5));
    EXPECT_EQ(requests(kUser), 1);
    EXPECT_EQ(lastRequest(kUser)->queryValue("token"), "tok-1");
    EXPECT_EQ(centre->money()->text(), "余额: ¥12.50");

    // The about lines are set before the tap, because the about screen reads them from settings
    // when it opens.
    settings().setValue("about/line1", "青木科技 版权所有");
    settings().setValue("about/line2", "客服电话 400-000-0000");
    ASSERT_TRUE(driver().tapText("关于我们"));
    drain();
    EXPECT_TRUE(top<GYWMViewController>());
    EXPECT_EQ(driver().navigationBarTitle(), "关于我们");
    EXPECT_TRUE(driver().findByText("青木科技 版权所有"));
    EXPECT_TRUE(driver().findByText("客服电话 400-000-0000"));
    look("about-loaded");

    // The overlay shows while the request is handed over and goes before the answer comes.
    answer(kUser, with(account("0")));
    // The answer is changed to a zero balance and held, so the reload triggered by the pop can be
    // told from the first load.
    hold(kUser);
    rootStack()->popViewController(false);
    // The spinner is up as soon as the centre reappears; running the pending task hands the
    // request over and removes it, while the answer is still held.
    EXPECT_EQ(Spinner::visibleSpinners().size(), 1);
    scheduler().runPending();
    EXPECT_TRUE(Spinner::visibleSpinners().isEmpty());
    ASSERT_TRUE(waitForHeld(kUser));
    drain();
    EXPECT_TRUE(Spinner::visibleSpinners().isEmpty());
    EXPECT_EQ(centre->money()->text(), "余额: ¥12.50");
    release(kUser);
    ASSERT_TRUE(waitFor([&] { return centre->money()->text() == "余额: ¥0.00"; }));
    // One request per appearance: the first showing plus the return from the about screen.
    EXPECT_EQ(requests(kUser), 2);
    EXPECT_EQ(centre->moneyText(), "余额: ¥0.00");
}

TEST_F(CentreTest, AFailureEmptiesTheHeaderButKeepsTheBalanceAndAnswersWithoutAPictureKeepThePlaceholder)
{
    auto centre = showCentre(account(12.5));
    ASSERT_TRUE(waitFor([&] { return centre->headerimage()->image().toImage().pixelColor(35, 35) == QColor(Qt::red); }));
    const QImage placeholder = Images::named("head_70_").toImage();

    // A refusal changes nothing and shows nothing.
    answer(kUser, envelope("false", "busy"));
    centre->loadData();
    ASSERT_TRUE(waitForHandled(kUser, 2));
    drain();
    EXPECT_EQ(centre->home()->text(), "青木文化传媒");
    EXPECT_EQ(centre->add()->text(), "上海市徐汇区");
    EXPECT_EQ(centre->money()->text(), "余额: ¥12.50");
    EXPECT_EQ(centre->headerimage()->image().toImage().pixelColor(35, 35), QColor(Qt::red));
    EXPECT_TRUE(driver().toastTexts().isEmpty());

    // A dropped connection shows the timeout toast, clears the name and address, and puts the
    // placeholder back; the balance label alone keeps its last value.
    answer(kUser, FakeResponse::dropped());
    centre->loadData();
    ASSERT_TRUE(waitFor([&] { return toastShows("网络请求超时"); }));
    EXPECT_EQ(centre->home()->text(), "");
    EXPECT_EQ(centre->add()->text(), "");
    EXPECT_EQ(centre->headerimage()->image().toImage(), placeholder);
    EXPECT_EQ(centre->money()->text(), "余额: ¥12.50");
    letToastsEnd();

    // An answer without a picture key keeps the placeholder.
    answer(kUser, with(account("7", "")));
    centre->loadData();
    ASSERT_TRUE(waitFor([&] { return centre->home()->text() == "青木文化传媒"; }));
    EXPECT_EQ(centre->url(), "");
    EXPECT_EQ(centre->headerimage()->image().toImage(), placeholder);
    EXPECT_EQ(centre->money()->text(), "余额: ¥7.00");
}

TEST_F(CentreTest, ACentreLeftWhileItsAccountIsOutIsDestroyedOnTheMainThread)
{
    // The account request is handed over on a real worker, which keeps its task until told.
    auto workers = std::make_shared<HeldWorkers>(environment().scheduler);
    // The account request is handed to HeldWorkers, which keep their tasks until finish() is
    // called. ran() == 1 below means the handover task has run.
    environment().scheduler = workers;
    answer(kUser, with(account("12.5", "")));
    hold(kUser);
    auto home = std::make_shared<BaseviewController>();
    home->setTitle("首页");
    showInStack(home);
    auto ending = std::make_shared<ScreenEnding>();
    auto centre = std::make_shared<ScreenEnding::Probed<BusinessCenterViewController>>(ending);
    rootStack()->pushViewController(centre, false);
    ASSERT_TRUE(waitForHeld(kUser));
    ASSERT_TRUE(waitFor([&] { return workers->ran() == 1; }));

    // Left while the account is out: the request holds the centre until its answer has run.
    std::weak_ptr<BusinessCenterViewController> left = centre;
    // Drops the test's own reference, so that after the pop only the request in flight can keep
    // the centre alive.
    centre.reset();
    rootStack()->popViewController(false);
    drain();
    // Still alive after the pop, because the held request owns a reference.
    EXPECT_FALSE(left.expired());
    EXPECT_FALSE(ending->destroyed);

    release(kUser);
    ASSERT_TRUE(waitForHandled(kUser, 1));
    // The weak pointer expires once the answer has run. The destructor is checked only after the
    // workers finish and the main loop drains, and it must have run on the main thread.
    ASSERT_TRUE(waitFor([&] { return left.expired(); })) << "the worker, whose task has run, still holds the centre";
    workers->finish();
    drain();
    EXPECT_TRUE(ending->destroyed);
    EXPECT_TRUE(ending->onMainThread);
}

TEST_F(CentreTest, TheHeaderOpensTheProfileAndTheWalletRowTheWalletWithTheBalanceText)
{
    auto centre = showCentre(account("12.5"));
    ASSERT_TRUE(driver().tap(driver().findByName("centreHeader")));
    drain();
    auto profile = top<MYViewController>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(driver().navigationBarTitle(), "编辑资料");
    // The profile receives the centre's name and full avatar URL.
    EXPECT_EQ(profile->name(), "青木文化传媒");
    EXPECT_EQ(profile->url(), "http://" + store.host() + "/avatar-7.png");
    EXPECT_TRUE(profile->hidesBottomBarWhenPushed());
    rootStack()->popViewController(false);
    drain();

    ASSERT_TRUE(driver().tapText("我的钱包"));
    drain();
    auto wallet = top<OpenedScreen>();
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->properties.value("title").toString(), "我的钱包");
    // "mo" carries the whole balance label, prefix included, not the raw number.
    EXPECT_EQ(wallet->properties.value("mo").toString(), "余额: ¥12.50");
    EXPECT_TRUE(wallet->hidesBottomBarWhenPushed());
    rootStack()->popViewController(false);
    drain();

    ASSERT_TRUE(driver().tapText("意见反馈"));
    drain();
    EXPECT_TRUE(top<YJFKViewController>());
    EXPECT_EQ(driver().navigationBarTitle(), "意见反馈");
}

TEST_F(CentreTest, TheCacheSizeCountsTheCachesFolderAndNothingALinkPointsTo)
{
    const QString folder = caches();
    QDir().mkpath(folder + "/images/a");
    writeFile(folder + "/images/a/one.bin", 1024 * 1024);
    writeFile(folder + "/two.bin", 2 * 1024 * 1024 + 400 * 1024);
    // A link inside to a big file outside: the link counts as itself.
    const QString outside = tempPath("outside");
    // The folder holds 1 MiB plus 2.4 MiB, which is 3,555,328 bytes. Each link counts as its own
    // size, so the 8 MiB file it points to stays out, and the total stays under 4 MiB.
    QDir().mkpath(outside);
    writeFile(outside + "/keep.bin", 8 * 1024 * 1024);
    ASSERT_TRUE(QFile::link(outside, folder + "/linked"));
    ASSERT_TRUE(QFile::link(outside + "/keep.bin", folder + "/images/file-link"));

    const qint64 bytes = CacheFolder::sizeInBytes(folder);
    EXPECT_GE(bytes, 3 * 1024 * 1024 + 400 * 1024);
    EXPECT_LT(bytes, 4 * 1024 * 1024) << "the target of a link is not counted";
    // 3,555,328 / 1,048,576 ≈ 3.39, shown with one decimal as "3.4M"; zero bytes gives "0.0M".
    EXPECT_EQ(CacheFolder::sizeText(folder), "3.4M");
    EXPECT_EQ(CacheFolder::sizeText(qint64(0)), "0.0M");
    EXPECT_EQ(CacheFolder::sizeInBytes(tempPath("missing")), 0);
    // A folder link is not followed, so its size is 0 even though its target holds 8 MiB.
    EXPECT_EQ(CacheFolder::sizeInBytes(folder + "/linked"), 0) << "a link to a folder is not a folder to count";

    auto centre = showCentre(account(1));
    ASSERT_TRUE(centre->cacheLab());
    EXPECT_EQ(centre->cacheLab()->text(), "3.4M");

    // Cancelling changes nothing.
    ASSERT_TRUE(driver().tapText("清理缓存"));
    // Tapping the row opens an action sheet titled with the row's name, with the current size text
    // as its message.
    drain();
    auto sheet = driver().alert();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->actionSheet);
    EXPECT_EQ(sheet->title, "清理缓存");
    EXPECT_EQ(sheet->message, "3.4M");
    look("alert");
    ASSERT_TRUE(driver().tapAlertAction("取消"));
    drain();
    EXPECT_TRUE(QFile::exists(folder + "/two.bin"));
    // Cancelling deletes nothing and does not reload the account.
    EXPECT_EQ(requests(kUser), 1);

    ASSERT_TRUE(driver().tapText("清理缓存"));
    drain();
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    drain();
    // Confirming empties the folder, hidden entries included, but keeps the folder itself. It
    // deletes links without touching their targets, resets the label to "0.0M", shows one toast
    // with an image, and reloads the account.
    EXPECT_EQ(centre->cacheLab()->text(), "0.0M");
    const auto toasts = Toast::visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first()->text(), "清理成功");
    EXPECT_TRUE(toasts.first()->hasImage());
    look("toast");
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), QStringList());
    EXPECT_TRUE(QFile::exists(outside + "/keep.bin")) << "what a link pointed to survives";
    EXPECT_EQ(QFileInfo(outside + "/keep.bin").size(), 8 * 1024 * 1024);
    ASSERT_TRUE(waitFor([&] { return requests(kUser) == 2; })) << "the account is loaded again";
    // The toast is still up at 0.9 s and gone by 1.1 s.
    scheduler().advance(0.9);
    drain();
    EXPECT_TRUE(toastShows("清理成功"));
    letToastsEnd(0.2);
    EXPECT_FALSE(toastShows("清理成功"));

    // An empty cache: 0.0M before and after, and still "清理成功".
    ASSERT_TRUE(driver().tapText("清理缓存"));
    // With nothing cached, the sheet shows "0.0M" and confirming still reports success.
    drain();
    EXPECT_EQ(driver().alert()->message, "0.0M");
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    drain();
    EXPECT_TRUE(toastShows("清理成功"));
}

TEST_F(CentreTest, FeedbackIsRefusedWhenEmptyAndEveryAnswerButAnExpiredSessionIsAnAlert)
{
    showCentre(account(1));
    ASSERT_TRUE(driver().tapText("意见反馈"));
    drain();
    auto feedback = top<YJFKViewController>();
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->text()->text(), "说出你的真心话...");
    look("loaded");

    // The placeholder, then nothing at all: refused here.
    for (int i = 0; i < 2; ++i) {
        // The placeholder text counts as empty, and so does a cleared field: both are refused
        // locally with a toast, and no request is sent.
        ASSERT_TRUE(driver().tapText("提交"));
        EXPECT_EQ(driver().toastTexts(), QStringList{"请输入内容…"});
        letToastsEnd();
        if (i == 0) {
            ASSERT_TRUE(driver().tap(feedback->text()));
            EXPECT_EQ(feedback->text()->text(), "") << "the placeholder goes when editing begins";
        }
    }
    EXPECT_EQ(requests(kAdvice), 0);

    // Only spaces are sent as they are; the answer is an alert whatever its status, and one
    // submission at a time.
    // A network failure: the toast, and the screen stays with its text for another try.
    answerOnce(kAdvice, FakeResponse::dropped());
    feedback->text()->setText("夜间模式");
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return toastShows("网络请求超时"); }));
    EXPECT_FALSE(driver().alert());
    EXPECT_EQ(top<YJFKViewController>(), feedback);
    EXPECT_EQ(feedback->text()->text(), "夜间模式");
    letToastsEnd();

    answer(kAdvice, envelope("false", "今日反馈次数已达上限"));
    feedback->text()->setText("   ");
    // The second tap while the answer is held starts nothing: one request for two taps.
    EXPECT_EQ(tapTwiceInFlight("提交", kAdvice), 1);
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    const FakeRequest request = *lastRequest(kAdvice);
    // Spaces are sent as they are, without trimming.
    EXPECT_EQ(request.queryValue("advice"), "   ");
    EXPECT_EQ(request.queryValue("token"), "tok-1");
    // A refusal still comes as an untitled alert with the server's msg and a single "OK". Tapping
    // it pops the feedback screen, leaving only the centre.
    EXPECT_EQ(driver().alert()->title, "");
    EXPECT_EQ(driver().alert()->message, "今日反馈次数已达上限");
    EXPECT_EQ(driver().alert()->actions, QStringList{"OK"});
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    drain();
    EXPECT_EQ(driver().navigationTitles(), QStringList{"企业中心"});

    // An expired session: the sign-in screen, no alert; the token stays.
    ASSERT_TRUE(driver().tapText("意见反馈"));
    drain();
    top<YJFKViewController>()->text()->setText("建议增加夜间模式");
    // is_login 0 leads to the sign-in screen instead of an alert, and the stored token is kept.
    answer(kAdvice, QJsonObject{{"status", "false"}, {"msg", "请重新登录"}, {"is_login", 0}});
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return top<LoginViewController>() != nullptr; }));
    EXPECT_FALSE(driver().alert());
    EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-1");
}

TEST_F(CentreTest, AFeedbackAnswerForAScreenNoLongerOnTopPopsNothing)
{
    showCentre(account(1));
    ASSERT_TRUE(driver().tapText("意见反馈"));
    drain();
    auto feedback = top<YJFKViewController>();
    feedback->text()->setText("好用");
    answer(kAdvice, envelope("true", "感谢您的反馈"));
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    // Something else comes on top before "OK".
    auto other = std::make_shared<BaseviewController>();
    // With another screen on top when "OK" is tapped, no pop happens, and all three screens stay
    // in the stack.
    other->setTitle("其他");
    rootStack()->pushViewController(other, false);
    drain();
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    drain();
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"企业中心", "意见反馈", "其他"}));
}
