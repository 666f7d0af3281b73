/*
 * Drives the mission compose screen through the MissionsScreenTest fixture. pushCompose puts a
 * screen of a given kind on the navigation stack, the driver taps it and reads its scene, and a
 * fake server answers, holds or drops requests. Payment screens the publication opens collect in
 * payments. The tests cover the layout per kind, the total label, the request and its fields, the
 * order of the checks and their toasts, the steppers, pictures and camera access, one publication
 * at a time, failure toasts, the school chooser round trip and keyboard focus. Looping tests pop
 * to the root and drain between cases, so each case starts from a fresh screen.
 */
#include "MissionsScreenTest.h"
#include "SeenWhole.h"

#include "support/SceneTexts.h"

#include "missions/ChooseSchoolViewChotroller.h"
#include "missions/SendMissionPictureStrip.h"
#include "platform/device/LocalPhotoPicker.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QUrlQuery>

namespace {

// Requests are looked up with path(kSend). kNetworkFailure is the toast expected both for a
// dropped connection and for a failed picture upload.
const QString kSend = "v3/vkt/api/send_mission";
const QString kNetworkFailure = "网络请求超时";

class SendMissionViewControllerTest : public MissionsScreenTest {
protected:
    // These defaults make a form that passes every check for kinds 1 and 2; kind 3 also needs a
    // web link.
    struct Input {
        QString describe = "帮忙到图书馆取资料";
        QString commission = "2";
        QString places = "2";
        QString webLink;
        int schools = 1;
    };

    // Fills the form as if typed, and hands a list of schools back as the chooser does.
    void fill(SendMissionViewController& screen, const Input& input)
    {
        // The texts are set before schoolsChosen because the tests rely on the chooser's hand-back
        // to count the total, which reads the fields already in place.
        screen.describeTextView()->setText(input.describe);
        screen.moneyTextFiled()->setText(input.commission);
        screen.peopleTextFiled()->setText(input.places);
        screen.WebLink()->setText(input.webLink);
        screen.schoolsChosen(schoolModels(input.schools));
    }

    bool tapPay() { return driver().tapName("sendMissionPay"); }

    // Queues a successful answer whose data is the given value, such as a mission id given as a
    // number or as a string.
    void answerSend(const QJsonValue& data) { server().answer(path(kSend), FakeResponse::json(ok(data))); }

    QString totalShown(SendMissionViewController& screen) { return screen.moneyLabelTotal()->text(); }

    // The colour a picture was uploaded in, by its strongest channel.
    static char colourOf(const QByteArray& jpeg)
    {
        // Reading the centre pixel by thresholds tolerates JPEG's lossy colours. Yellow is tested
        // first because both its red and green are high: Qt::yellow (255, 255, 0) gives 'y',
        // Qt::red gives 'r', and black, with no channel ahead, falls through to 'b'.
        const QImage image = QImage::fromData(jpeg);
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        if (c.red() > 150 && c.green() > 150)
            return 'y';
        if (c.red() > c.green() && c.red() > c.blue())
            return 'r';
        return c.green() > c.blue() ? 'g' : 'b';
    }
};

}  // namespace

// ---- The form

TEST_F(SendMissionViewControllerTest, TheFormFollowsTheKind)
{
    struct Case {
        int kind;
        QString title;
        int rows;
        QString formula;
        int tableHeight;
        bool places;
        bool webLink;
    };
    // Kind 1 has no places row and kind 3 adds a web link row, and the formula label follows the
    // kind. Kinds 2 and 3 share a title and a table height of 480 even though their row counts
    // differ.
    const Case cases[] = {
        {1, "发布单人任务", 6, "总金额=佣金*选择学校数", 392, false, false},
        {2, "发布多人任务", 7, "总金额=佣金*选择学校数*人数", 480, true, false},
        {3, "发布多人任务", 8, "总金额=佣金*选择学校数*人数", 480, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto screen = pushCompose(c.kind, "7", "跑腿");
        EXPECT_EQ(driver().navigationBarTitle(), c.title);
        EXPECT_EQ(screen->tableview()->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(screen->tableview()->geometry(), QRect(0, 0, 375, c.tableHeight));
        EXPECT_TRUE(driver().findByText(c.formula));
        // A fresh form shows a zero total, both fields at their minimum of 2 and the description
        // prompt as its text.
        EXPECT_EQ(totalShown(*screen), "总金额0.0元");
        EXPECT_EQ(screen->moneyTextFiled()->text(), "2");
        EXPECT_EQ(screen->peopleTextFiled()->text(), "2");
        EXPECT_EQ(screen->describeTextView()->text(), "请输入详细任务内容");
        EXPECT_TRUE(driver().findByText("跑腿"));
        EXPECT_EQ(bool(driver().findByText("人数")), c.places);
        EXPECT_EQ(bool(driver().findByText("Web链接")), c.webLink);
        EXPECT_TRUE(driver().findByText("严禁发布虚假，任务的佣金金额跟任务实际任务不一致信息，否则将进行封号处理，同时佣金不退。"));
        EXPECT_TRUE(tabs->isTabBarHidden()) << "the tab bar stays hidden";
        EXPECT_EQ(screen->view()->mapTo(&window(), QPoint(0, 0)), QPoint(0, 64)) << "under the opaque bar";
        look(driver(), QString("kind%1").arg(c.kind));
        // Popping without animation and draining releases the screen, so the next pushCompose
        // starts on a clean stack.
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(SendMissionViewControllerTest, TheFormsLinesShowInTheirColour)
{
    pushCompose(3, "7", "跑腿");
    drain();
    // The whole window is grabbed, so pixels are in window coordinates, where the form begins at y
    // 64 under the bar.
    const QImage shot = window().grab().toImage();
    const QColor line(0xe2, 0xe2, 0xe2);
    const QColor white(Qt::white);
    // The form starts under the bar, at 64; the schools' row (3) after rows of 40, 130 and
    // 0.24 W (90).
    const int type = 64;
    // Worked: 64 + 40 + 130 + 90 = 324 for the top of the schools row. Each later row is 44 high,
    // so the commission row starts at 368, places at 412 and the web link at 456.
    const int schools = type + 40 + 130 + 90;
    const int commission = schools + 44;
    const int places = commission + 44;
    const int webLink = places + 44;
    struct Case {
        const char* where;
        QPoint pixel;
        QColor colour;
    };
    // The top line of the type row spans the full width, but the schools line starts at x 13, so x
    // 12 beside it is white. The commission and places rows also draw a line under their value,
    // from 98 points off the right edge and 34 down. The web link row's line is its last pixel row
    // only.
    const Case cases[] = {
        {"type, top", {0, type}, line},
        {"type, top, right end", {374, type}, line},
        {"schools, top", {13, schools}, line},
        {"schools, left of its line", {12, schools}, white},
        {"schools, bottom", {200, schools + 43}, line},
        {"commission, bottom", {20, commission + 43}, line},
        {"commission, under its value", {375 - 98 + 5, commission + 34}, line},
        {"places, bottom", {20, places + 43}, line},
        {"places, under its value", {375 - 98 + 5, places + 34}, line},
        {"web link, bottom", {20, webLink + 43}, line},
        {"web link, above its line", {20, webLink + 42}, white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shot.pixelColor(c.pixel), c.colour) << c.where;
}

// ---- Totals, the amounts sent and the hand-over to the payment screen

TEST_F(SendMissionViewControllerTest, TotalsTheAmountSentAndThePaymentFollowTheKind)
{
    struct Case {
        const char* name;
        int kind;
        Input input;
        QString label;
        QString money;
        QString payment;
    };
    // The payment screen is given the label's total, while the request carries the money field.
    // Worked: kind 1 rounds 2.555 to 2.56 before multiplying by two schools, which gives 5.12
    // rather than 5.11. Kind 3 gives exactly 2.35 x 3 = 7.05.
    const Case cases[] = {
        {"kind 2: 2.5 x 3 places x 2 schools", 2, {"取资料", "2.5", "3", "", 2}, "总金额15.0元", "7.50", "15.0"},
        {"kind 1: 3 x 2 schools", 1, {"取资料", "3", "2", "", 2}, "总金额6.0元", "3.00", "6.0"},
        {"kind 1: the cents counted are the cents sent", 1, {"取资料", "2.555", "2", "", 2}, "总金额5.12元", "2.56",
         "5.12"},
        {"kind 3: cents kept", 3, {"取资料", "2.35", "3", "http://a.example/x?y=1&z=2", 1}, "总金额7.05元", "7.05",
         "7.05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recorded requests on each pass makes lastRequest refer to this case's
        // publication only.
        server().clearRequests();
        answerSend(12345678);
        auto screen = pushCompose(c.kind);
        fill(*screen, c.input);
        EXPECT_EQ(totalShown(*screen), c.label) << "the chooser's hand-back counts the total";
        look(driver(), QString::fromUtf8(c.name));
        ASSERT_TRUE(tapPay());
        // Waits until exactly one payment screen has opened and is on top, which shows the
        // publication finished and pushed it.
        ASSERT_TRUE(waitFor([&] { return payments.size() == 1 && driver().topViewController() == payments[0]; }));

        const FakeRequest request = *server().lastRequest(path(kSend));
        EXPECT_TRUE(request.signatureValid);
        // Kind 3 posts its fields as a form body and the others put them in the query, so each key
        // is read from the place the kind uses.
        const auto field = [&](const QString& key) {
            return c.kind == 3 ? request.formValue(key) : request.queryValue(key);
        };
        EXPECT_EQ(request.method, c.kind == 3 ? "POST" : "GET");
        EXPECT_EQ(field("money"), c.money);
        EXPECT_EQ(field("mission_type_id"), "7");
        // fill hands back schools with ids 1 and 2 in that order, so one school sends "1" and two
        // send "1,2".
        EXPECT_EQ(field("school_id"), QStringList({"1", "2"}).mid(0, c.input.schools).join(','));
        EXPECT_EQ(field("pic"), "");
        EXPECT_EQ(field("max_join_number"), c.kind == 1 ? "" : c.input.places);
        EXPECT_EQ(field("click_web_url"), c.kind == 3 ? c.input.webLink : "");

        // The server's id is handed over both as mission_id and as batch_id, with every digit of
        // 12345678 kept.
        const QVariantMap& given = payments[0]->properties;
        EXPECT_EQ(given.value("money").toString(), c.payment);
        EXPECT_EQ(given.value("mission_id").toString(), "12345678") << "every digit";
        EXPECT_EQ(given.value("batch_id").toString(), "12345678");
        EXPECT_EQ(nav->viewControllers().size(), 3u) << "the compose screen stays below";

        // Clearing the collected payment screens lets the next case's wait for a single payment
        // see only its own.
        payments.clear();
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(SendMissionViewControllerTest, TheWebMissionIsAPostWhoseUrlSignsOnlyTheToken)
{
    answerSend("m-9");
    environment().defaults->set("latitude", "31.200000");
    environment().defaults->set("longitude", "121.440000");
    environment().defaults->set("address", "徐汇区");
    auto screen = pushCompose(3, "12", "设计");
    fill(*screen, {"  设计海报 & 传单=2 ", "3", "4", "https://a.example/p?q=1", 2});
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return payments.size() == 1; }));

    const FakeRequest request = *server().lastRequest(path(kSend));
    EXPECT_EQ(request.method, "POST");
    // On this POST the query holds only what the signature covers, which is sig, timestamp and
    // token; every mission field travels in the form.
    QStringList signedKeys;
    for (const auto& [key, value] : request.query)
        signedKeys << key;
    signedKeys.sort();
    EXPECT_EQ(signedKeys, QStringList({"sig", "timestamp", "token"}));
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.queryValue("token"), "tok-1");

    const QStringList expected = {"address", "click_web_url", "describe", "lat", "lng", "max_join_number",
                                  "mission_type_id", "money", "pic", "school_id"};
    QStringList formKeys;
    for (const auto& [key, value] : request.form)
        formKeys << key;
    formKeys.sort();
    EXPECT_EQ(formKeys, expected);
    EXPECT_EQ(request.formValue("describe"), "  设计海报 & 传单=2 ") << "as typed";
    EXPECT_EQ(request.formValue("money"), "12.00");
    EXPECT_EQ(request.formValue("max_join_number"), "4");
    EXPECT_EQ(request.formValue("school_id"), "1,2");
    EXPECT_EQ(request.formValue("click_web_url"), "https://a.example/p?q=1");
    EXPECT_EQ(request.formValue("lat"), "31.200000");
    EXPECT_EQ(request.formValue("lng"), "121.440000");
    EXPECT_EQ(request.formValue("address"), "徐汇区");
    // Worked: money is 3 x 4 places = 12.00 in the form, and the payment total is 12.00 x 2
    // schools = 24.0.
    EXPECT_EQ(payments[0]->properties.value("money").toString(), "24.0");
    EXPECT_EQ(payments[0]->properties.value("mission_id").toString(), "m-9");
}

TEST_F(SendMissionViewControllerTest, WithoutAResolvedPlaceTheMissionIsSentFromAnUnknownPlace)
{
    answerSend(1);
    // Latitude and longitude are stored but no address is. The request still names the place as
    // unknown and sends lat and lng as present but empty keys.
    environment().defaults->set("latitude", "31.200000");
    environment().defaults->set("longitude", "121.440000");
    auto screen = pushCompose(1);
    fill(*screen, {});
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return requests(kSend) == 1; }));
    const FakeRequest request = *server().lastRequest(path(kSend));
    EXPECT_EQ(request.queryValue("address"), "未知");
    EXPECT_TRUE(request.hasQuery("lat"));
    EXPECT_EQ(request.queryValue("lat"), "");
    EXPECT_EQ(request.queryValue("lng"), "");
    EXPECT_EQ(request.queryValue("token"), "tok-1");
}

TEST_F(SendMissionViewControllerTest, ACommissionStillBeingTypedCountsWhenPublishing)
{
    answerSend(77);
    auto screen = pushCompose(2);
    fill(*screen, {"取资料", "2", "3", "", 2});
    EXPECT_EQ(totalShown(*screen), "总金额12.0元");

    // Clearing the field and then typing leaves it in editing, and a value still being typed is
    // not yet counted into the total.
    screen->moneyTextFiled()->setText(QString());
    ASSERT_TRUE(driver().type(screen->moneyTextFiled(), "5.5"));
    EXPECT_TRUE(screen->moneyTextFiled()->isEditing());
    EXPECT_EQ(totalShown(*screen), "总金额12.0元") << "not yet counted while typed";

    // The keyboard lies over the bar now; its button does what a tap on it does.
    screen->publish();
    // publish ends editing first, so the typed 5.5 is counted: 5.5 x 3 places x 2 schools = 33.0
    // for the payment, and 5.5 x 3 = 16.50 as the money sent.
    EXPECT_FALSE(screen->moneyTextFiled()->isEditing());
    EXPECT_EQ(totalShown(*screen), "总金额33.0元");
    ASSERT_TRUE(waitFor([&] { return payments.size() == 1; }));
    EXPECT_EQ(payments[0]->properties.value("money").toString(), "33.0");
    EXPECT_EQ(server().lastRequest(path(kSend))->queryValue("money"), "16.50");
}

// ---- Checks

TEST_F(SendMissionViewControllerTest, ChecksRunInOrderAndTheFirstFailureSendsNothing)
{
    struct Case {
        const char* name;
        int kind;
        Input input;
        bool withPicture;
        QString toast;
    };
    const QString prompt = "请输入详细任务内容";
    // Several rows also break later fields, so their toast shows which check runs first. The
    // no-school row has commission 1 and places 1.5, for example, and still gets the school
    // message. The web link row holds a picture, which shows that no upload starts before the last
    // check passes.
    const Case cases[] = {
        {"no school", 3, {"", "1", "1.5", "", 0}, true, "请输入学校"},
        {"untouched prompt", 2, {prompt, "1", "1", "", 1}, false, prompt},
        {"only spaces", 2, {QString::fromUtf8(" \u3000\t"), "1", "1", "", 1}, false, prompt},
        {"commission below 2", 2, {"x", "1.99", "1", "", 1}, false, "金额不能小于2元"},
        {"commission below 2 as typed, though 2.00 in cents", 1, {"x", "1.995", "2", "", 1}, false, "金额不能小于2元"},
        {"commission of 10^15", 1, {"x", "1000000000000000", "2", "", 1}, false, "金额不能小于2元"},
        {"empty places", 2, {"x", "2", "", "", 1}, false, "人数不能小于2"},
        {"places with a point", 2, {"x", "2", "2.5", "", 1}, false, "人数不能为小数"},
        {"no web link, before any upload", 3, {"x", "2", "2", "", 1}, true, "请输入网址"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = pushCompose(c.kind);
        fill(*screen, c.input);
        if (c.withPicture)
            screen->addPhotos({picture(Qt::red)});
        // Counting started requests before and after the tap shows that a refused mission starts
        // neither a picture upload nor the publishing request.
        const int before = requestLog().started();
        ASSERT_TRUE(tapPay());
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
        // Sixteen digits typed into the commission field show their end, as in any input; the
        // rest of the screen still shows whole.
        if (c.input.commission.size() > 6) {
            driver().shot(QString::fromUtf8(c.name));
            EXPECT_EQ(driver().cutTexts().size(), 1);
        } else {
            look(driver(), QString::fromUtf8(c.name));
        }
        EXPECT_FALSE(screen->isPublishing());
        EXPECT_EQ(requestLog().started(), before) << "no upload and no publishing request started";
        // The toast is still up after 0.9 seconds and gone 0.2 seconds later, so it lasts about a
        // second.
        scheduler().advance(0.9);
        drain();
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast}) << "a second's toast";
        letToastsEnd(0.2);
        EXPECT_TRUE(driver().toastTexts().isEmpty());
        nav->popToRootViewController(false);
        drain();
    }

    // A mission that passes goes out after all of them: the only one the servers saw.
    EXPECT_EQ(requestLog().started(), 0);
    answerSend(5);
    auto screen = pushCompose(3);
    fill(*screen, {"x", "2", "2", "http://a.example/", 1});
    screen->addPhotos({picture(Qt::red)});
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return payments.size() == 1; }));
    EXPECT_EQ(requests(kSend), 1);
    EXPECT_EQ(store().uploads().size(), 1) << "no picture went up for a mission that was refused";
    // The storage token is fetched once, for this mission's single picture.
    EXPECT_EQ(requests("v3/app_index/echo_qiniu_token"), 1);
}

// ---- Steppers

TEST_F(SendMissionViewControllerTest, SteppersStepInWholeCentsAndStopAtTheirMinimums)
{
    auto screen = pushCompose(2);
    screen->schoolsChosen(schoolModels(1));
    // Steppers are found by object names built from their tags, e.g. "stepper" followed by the
    // CommissionMinus value.
    const auto tapStepper = [&](int tag) { return driver().tapName(QString("stepper%1").arg(tag)); };

    // A fresh form's commission of 2 can't go lower, so the tap shows the minimum toast and leaves
    // the text as it is. letToastsEnd then clears the toast, so the next toast check starts from
    // nothing.
    ASSERT_TRUE(tapStepper(SendMissionViewController::CommissionMinus));
    EXPECT_EQ(driver().toastTexts(), QStringList{"金额最低为2"});
    EXPECT_EQ(screen->moneyTextFiled()->text(), "2");
    letToastsEnd(1.1);

    ASSERT_TRUE(tapStepper(SendMissionViewController::CommissionPlus));
    EXPECT_EQ(screen->moneyTextFiled()->text(), "3.0");
    ASSERT_TRUE(tapStepper(SendMissionViewController::CommissionPlus));
    EXPECT_EQ(screen->moneyTextFiled()->text(), "4.0");
    EXPECT_EQ(totalShown(*screen), "总金额8.0元") << "each step counts the total";

    screen->moneyTextFiled()->setText("2.25");
    ASSERT_TRUE(tapStepper(SendMissionViewController::CommissionPlus));
    EXPECT_EQ(screen->moneyTextFiled()->text(), "3.25");
    look(driver(), "commission 3.25");
    screen->moneyTextFiled()->setText("3.5");
    ASSERT_TRUE(tapStepper(SendMissionViewController::CommissionMinus));
    EXPECT_EQ(screen->moneyTextFiled()->text(), "2.5");
    ASSERT_TRUE(tapStepper(SendMissionViewController::CommissionMinus));
    EXPECT_EQ(screen->moneyTextFiled()->text(), "2.5");
    EXPECT_EQ(driver().toastTexts(), QStringList{"金额最低为2"});
    letToastsEnd(1.1);

    ASSERT_TRUE(tapStepper(SendMissionViewController::PlacesMinus));
    EXPECT_EQ(driver().toastTexts(), QStringList{"人数最少为2人"});
    look(driver(), "places at their minimum");
    EXPECT_EQ(screen->peopleTextFiled()->text(), "2");
    ASSERT_TRUE(tapStepper(SendMissionViewController::PlacesPlus));
    EXPECT_EQ(screen->peopleTextFiled()->text(), "3");
    // Worked: 2.5 x 3 places x 1 school = 7.5.
    EXPECT_EQ(totalShown(*screen), "总金额7.5元");
    ASSERT_TRUE(tapStepper(SendMissionViewController::PlacesMinus));
    EXPECT_EQ(screen->peopleTextFiled()->text(), "2");
    // The steppers only edit the form, so none of these taps starts a publication.
    EXPECT_EQ(requestLog().started(path(kSend)), 0);
}

// ---- Pictures

TEST_F(SendMissionViewControllerTest, PicturesAreAddedDeletedAndUploadedInTheirOrder)
{
    // Slots of s = 0.2 W = 75, gaps of (W - 4 s - 26) / 3, from 13, at 0.02 W = 7.5.
    const QRect slot0(13, 8, 75, 75), slot3(287, 8, 75, 75);
    auto screen = pushCompose(1);
    fill(*screen, {});
    SendMissionPictureStrip* strip = screen->picView();
    // Worked: each gap is (375 - 300 - 26) / 3 ≈ 16.33, so slot 1 starts at 13 + 75 + 16.33 ≈ 104
    // and slot 3 at 13 + 3 x 91.33 = 287. With nothing picked, the add button sits in slot 0.
    EXPECT_EQ(strip->takePhoneBut()->geometry(), slot0);
    // The caption sits inside the dashed border, which runs along the button's edges.
    auto* caption = strip->takePhoneBut()->findChild<Label*>("takePhoneCaption");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "添加照片");
    EXPECT_EQ(caption->x(), 1);
    // One point inside the border on each side gives 75 - 2 = 73.
    EXPECT_EQ(caption->width(), 73);
    EXPECT_EQ(caption->y() + caption->height(), 75 - 2) << "a point clear of the border's line";
    EXPECT_GE(caption->height(), std::max(15.0, QFontMetricsF(caption->font()).height()));

    // Sets what the fake gallery will return, opens the sheet from the add button and chooses the
    // gallery. The sheet's three actions are checked on every pick.
    const auto pick = [&](const QList<QImage>& pictures) {
        pickedPictures = pictures;
        EXPECT_TRUE(driver().tap(strip->takePhoneBut()));
        const auto sheet = driver().alert();
        EXPECT_TRUE(sheet && sheet->actionSheet);
        if (sheet) {
            EXPECT_EQ(sheet->actions, QStringList({"拍照", "图库", "取消"}));
        }
        EXPECT_TRUE(driver().tapAlertAction("图库"));
        drain();
    };
    pick({picture(Qt::red), picture(Qt::green), picture(Qt::blue)});
    ASSERT_EQ(photoPickers.size(), 1u);
    // The picker gets room for what the strip can still take, which is four while it holds none.
    EXPECT_EQ(photoPickers[0]->maximumCount(), 4);
    ASSERT_EQ(screen->photos().size(), 3);
    EXPECT_EQ(strip->takePhoneBut()->geometry(), slot3);
    EXPECT_EQ(strip->pictureViews().at(1)->geometry(), QRect(104, 8, 75, 75));

    // With room for one, only yellow joins, so four photos are held and black is left out.
    pick({picture(Qt::yellow), picture(Qt::black)});
    EXPECT_EQ(photoPickers[1]->maximumCount(), 1) << "4 minus the three held";
    ASSERT_EQ(screen->photos().size(), 4);
    EXPECT_EQ(strip->takePhoneBut()->geometry(), QRect(378, 8, 75, 75)) << "out of sight with four";
    QList<QWidget*> views = strip->pictureViews();
    ASSERT_EQ(views.size(), 4);
    look(driver(), "four pictures");

    // Deleting the second keeps the others in order; the add button comes back in slot 3.
    auto* remove = views[1]->findChild<Button*>("missionPictureDelete");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->tag(), 51);
    ASSERT_TRUE(driver().tap(remove));
    drain();
    ASSERT_EQ(screen->photos().size(), 3);
    // Removing green leaves blue at index 1, so red, blue, yellow keep their order.
    EXPECT_EQ(screen->photos()[1].pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(strip->takePhoneBut()->geometry(), slot3);
    EXPECT_EQ(strip->pictureViews().size(), 3);

    answerSend(9);
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return payments.size() == 1; }));
    const QList<FakeUpload> uploads = store().uploads();
    ASSERT_EQ(uploads.size(), 3);
    QString colours;
    QStringList keys;
    // Colours and keys are read in upload order, with a missing key shown as "?". The pic field
    // must then list the keys in that same order, red, blue, yellow.
    for (const FakeUpload& upload : uploads) {
        colours += colourOf(upload.data);
        keys << upload.key.value_or("?");
    }
    EXPECT_EQ(colours, "rby");
    EXPECT_EQ(server().lastRequest(path(kSend))->queryValue("pic"), keys.join(','));
}

TEST_F(SendMissionViewControllerTest, TheCameraAsksForAccessAndAddsThePictureAsTaken)
{
    struct Case {
        const char* name;
        CameraPermission::Status status;
        bool grant;
        bool opens;
        bool alert;
    };
    const Case cases[] = {
        {"authorized", CameraPermission::Status::Authorized, true, true, false},
        {"asked and granted", CameraPermission::Status::NotDetermined, true, true, false},
        {"asked and refused", CameraPermission::Status::NotDetermined, false, false, false},
        {"denied", CameraPermission::Status::Denied, true, false, true},
        {"restricted", CameraPermission::Status::Restricted, true, false, true},
    };
    // The shot is 60 x 30 with a single green pixel at its origin, so a cropped or rescaled photo
    // would fail both the size check and the corner check.
    cameraShot = QImage(60, 30, QImage::Format_RGB32);
    cameraShot.fill(Qt::red);
    cameraShot.setPixelColor(0, 0, Qt::green);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // grant answers the permission prompt, so it matters only while the status is
        // NotDetermined. Denied and Restricted show the settings alert instead of opening the
        // camera.
        camera->status = c.status;
        camera->grant = c.grant;
        cameras.clear();
        auto screen = pushCompose(1);
        ASSERT_TRUE(driver().tap(screen->picView()->takePhoneBut()));
        ASSERT_TRUE(driver().tapAlertAction("拍照"));
        drain();
        // When the camera should not open there is nothing to wait for, so the condition holds at
        // once.
        ASSERT_TRUE(waitFor([&] { return c.opens ? screen->photos().size() == 1 : true; }));
        EXPECT_EQ(cameras.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(screen->photos()[0].size(), QSize(60, 30)) << "the picture as taken, not the crop";
            EXPECT_EQ(screen->photos()[0].pixelColor(0, 0), QColor(Qt::green));
        } else {
            EXPECT_TRUE(screen->photos().isEmpty());
        }
        const auto alert = driver().alert();
        EXPECT_EQ(alert.has_value(), c.alert);
        if (alert) {
            look(driver(), "alert");
            EXPECT_EQ(alert->title, "需要相机权限");
            EXPECT_EQ(alert->message, "请在[设置]→[隐私]→[相机]开启权限");
            EXPECT_EQ(alert->actions, QStringList({"取消", "去开启"}));
            // The alert's second action opens the system settings once. The counter is reset so
            // that the next case counts from zero.
            ASSERT_TRUE(driver().tapAlertAction("去开启"));
            drain();
            EXPECT_EQ(camera->settingsOpened, 1);
            camera->settingsOpened = 0;
        }
        nav->popToRootViewController(false);
        drain();
    }
}

// ---- One publication at a time, and its outcomes

TEST_F(SendMissionViewControllerTest, TapsWhilePublishingSendOneMissionAndOpenNothing)
{
    const QString token = "v3/app_index/echo_qiniu_token";
    auto screen = pushCompose(2);
    fill(*screen, {"x", "2", "2", "", 1});
    screen->addPhotos({picture(Qt::red)});
    // A refusal is queued for the send, and both the storage token and the send are held. This
    // lets the test tap during the upload stage and again during the send stage.
    server().answer(path(kSend), FakeResponse::json({{"status", "false"}, {"msg", "no"}}));
    server().hold(path(token));
    server().hold(path(kSend));

    // Each stage of the publication: the picture's upload, then the publishing request. Taps on
    // "立即支付" start nothing more, and the school row opens no chooser that the payment screen
    // would then cover.
    const auto tapsChangeNothing = [&](const char* stage) {
        SCOPED_TRACE(stage);
        EXPECT_TRUE(screen->isPublishing());
        ASSERT_TRUE(tapPay());
        ASSERT_TRUE(driver().tap(screen->schoolLabel()));
        drain();
        // While publishing, the school row must not push the chooser, so the compose screen stays
        // on top.
        EXPECT_EQ(driver().topViewController(), screen);
        EXPECT_EQ(requestLog().started(path(token)), 1);
        EXPECT_LE(requestLog().started(path(kSend)), 1);
    };
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(token)) == 1; }));
    tapsChangeNothing("uploading");
    server().release(path(token));
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kSend)) == 1; }));
    tapsChangeNothing("sending");
    EXPECT_EQ(requestLog().started(path(kSend)), 1);

    server().release(path(kSend));
    // A refused publication shows the data-error toast and ends publishing without opening a
    // payment screen.
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"数据出错"}; }));
    EXPECT_FALSE(screen->isPublishing());
    EXPECT_EQ(store().uploads().size(), 1);
    EXPECT_TRUE(payments.empty());
    letToastsEnd(1.1);

    // The refusal ended it: the row opens the chooser again, and a new tap publishes again,
    // pictures and all.
    ASSERT_TRUE(driver().tap(screen->schoolLabel()));
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<ChooseSchoolViewChotroller>(driver().topViewController()));
    nav->popViewController(false);
    drain();
    answerSend(3);
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return payments.size() == 1; }));
    // The retry fetches a token and uploads the picture again, so there are two sends and two
    // uploads in all.
    EXPECT_EQ(requests(kSend), 2);
    EXPECT_EQ(store().uploads().size(), 2);
}

TEST_F(SendMissionViewControllerTest, AnAnswerWithoutAMissionIdOrAFailureOpensNothing)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QString toast;
    };
    // Data that is missing, empty, an object or an array gives no mission id, and a refusal is
    // treated the same way: all of them show the data-error toast. Only a dropped connection shows
    // the network toast.
    const Case cases[] = {
        {"data missing", FakeResponse::json({{"status", "true"}}), "数据出错"},
        {"data empty", FakeResponse::json(ok("")), "数据出错"},
        {"data an object", FakeResponse::json(ok(QJsonObject{{"id", 3}})), "数据出错"},
        {"data an array", FakeResponse::json(ok(QJsonArray{3})), "数据出错"},
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "x"}}), "数据出错"},
        {"connection dropped", FakeResponse::dropped(), kNetworkFailure},
    };
    auto screen = pushCompose(1);
    fill(*screen, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same screen is reused across cases, so each tap also shows that the previous
        // publication ended and a new one can start.
        server().answer(path(kSend), c.answer);
        ASSERT_TRUE(tapPay());
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{c.toast}; }));
        look(driver(), QString::fromUtf8(c.name));
        EXPECT_FALSE(screen->isPublishing());
        EXPECT_TRUE(payments.empty());
        EXPECT_EQ(driver().topViewController(), screen);
        letToastsEnd(1.1);
    }
}

TEST_F(SendMissionViewControllerTest, AFailedUploadSaysSoAndPublishingCanBeTriedAgain)
{
    auto screen = pushCompose(1);
    fill(*screen, {});
    screen->addPhotos({picture(Qt::red), picture(Qt::blue)});
    // An upload is set to fail with status 500, so the publication stops before the send and shows
    // the network toast.
    store().failUpload(2, 500);
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    EXPECT_FALSE(screen->isPublishing());
    scheduler().advance(0.9);
    drain();
    EXPECT_EQ(driver().toastTexts(), QStringList{kNetworkFailure});
    letToastsEnd(0.2);

    answerSend(4);
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return payments.size() == 1; }));
    // Only one send in total: the failed upload stopped the first attempt before anything was
    // published.
    EXPECT_EQ(requests(kSend), 1);
    EXPECT_EQ(store().uploads().size(), 4) << "both pictures again";
}

// ---- Schools

TEST_F(SendMissionViewControllerTest, TheSchoolRowOpensTheChooserWithTheSchoolsHeld)
{
    auto screen = pushCompose(2);
    ASSERT_TRUE(driver().tap(screen->schoolLabel()));
    drain();
    auto chooser = std::dynamic_pointer_cast<ChooseSchoolViewChotroller>(driver().topViewController());
    ASSERT_TRUE(chooser);
    // The chooser is preset with the schools the screen holds, which is none on a fresh form and
    // two the second time.
    EXPECT_TRUE(chooser->mainArray().isEmpty());

    // The chooser hands its list back as it goes.
    const QList<SchoolModel> chosen = {{"11", "复旦大学"}, {"12", "同济大学"}};
    chooser->setMainArray(chosen);
    nav->popViewController(false);
    drain();
    // Names are joined with a comma and no space, and the total recounts to 2 x 2 places x 2
    // schools = 8.0.
    EXPECT_EQ(screen->schoolLabel()->text(), "复旦大学,同济大学");
    EXPECT_EQ(totalShown(*screen), "总金额8.0元");
    look(driver(), "schools chosen");

    ASSERT_TRUE(driver().tap(screen->schoolLabel()));
    drain();
    chooser = std::dynamic_pointer_cast<ChooseSchoolViewChotroller>(driver().topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->mainArray().size(), 2) << "preset with the list held";
    EXPECT_EQ(chooser->mainArray()[1].sh_school, "同济大学");
}

// ---- Over the keyboard, and toasts that stay with the screen

TEST_F(SendMissionViewControllerTest, ThePhotoSheetShowsOverTheKeyboardAndTheDescriptionStaysAsTyped)
{
    auto screen = pushCompose(1);
    TextView* describe = screen->describeTextView();
    // Typing raises the on-screen keyboard, which the photo sheet must then take down.
    ASSERT_TRUE(driver().type(describe, "qu zi liao"));
    ASSERT_TRUE(window().keyboard()->isVisible());
    const QString typed = describe->text();
    ASSERT_EQ(typed, "qu zi liao");

    struct Case {
        const char* action;
        int photos;  // held afterwards
    };
    pickedPictures = {picture(Qt::red)};
    // Cancelling adds nothing, and the gallery then returns the one red picture, so the photos go
    // from 0 to 1. In both rounds the typed description must gain no line break or space.
    for (const Case& c : {Case{"取消", 0}, Case{"图库", 1}}) {
        SCOPED_TRACE(c.action);
        ASSERT_TRUE(driver().tap(screen->picView()->takePhoneBut()));
        const auto sheet = driver().alert();
        ASSERT_TRUE(sheet && sheet->actionSheet);
        EXPECT_FALSE(window().keyboard()->isVisible()) << "the keyboard goes down under the sheet";
        const QJsonArray scene = driver().scene();
        EXPECT_EQ(sceneTextsNamed(scene, "alertAction"), QStringList({"拍照", "图库", "取消"}));
        EXPECT_EQ(sceneTextsNamed(scene, "alertAction", true), QStringList{});
        look(driver(), "photo sheet while writing");

        ASSERT_TRUE(driver().tapAlertAction(c.action));
        drain();
        EXPECT_FALSE(driver().alert());
        EXPECT_EQ(screen->photos().size(), c.photos);
        EXPECT_EQ(describe->text(), typed) << "no line break, no space";
    }
    EXPECT_EQ(requestLog().started(path(kSend)), 0);
}

TEST_F(SendMissionViewControllerTest, AfterTheGalleryDialogTheDescriptionIsStillEditedWithItsKeyboard)
{
    // The desktop's gallery: a file dialog, a window of its own that takes the focus while it shows.
    environment().makePhotoPicker = [](int maximumCount) {
        return std::static_pointer_cast<PhotoPicker>(std::make_shared<LocalPhotoPicker>(maximumCount));
    };
    // A red PNG is saved to a temporary path for the file dialog to pick.
    const QString file = tempPath("red.png");
    ASSERT_TRUE(picture(Qt::red).save(file));
    auto screen = pushCompose(1);
    TextView* describe = screen->describeTextView();
    ASSERT_TRUE(driver().type(describe, "abc"));
    QString typed = "abc";

    struct Case {
        const char* name;
        bool pick;
    };
    for (const Case& c : {Case{"a picture picked", true}, Case{"the dialog cancelled", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver().tap(screen->picView()->takePhoneBut()));
        ASSERT_TRUE(driver().tapAlertAction("图库"));
        QPointer<QFileDialog> dialog;
        // The local picker shows a real QFileDialog in its own window. The test waits until that
        // dialog is the active window before accepting it with the file name or rejecting it.
        ASSERT_TRUE(waitFor([&] {
            dialog = window().findChild<QFileDialog*>();
            return dialog && QApplication::activeWindow() == dialog;
        }));
        if (c.pick) {
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            static_cast<QDialog*>(dialog.data())->accept();
        } else {
            dialog->reject();
        }
        ASSERT_TRUE(waitFor([&] { return !dialog; }));
        drain();
        // The first round adds the picture and the cancelled round adds none, so one photo is held
        // after both rounds.
        EXPECT_EQ(screen->photos().size(), 1);

        // Whether or not the window gets the focus back at once, the description is edited with
        // the keyboard up, and it is what the keys reach.
        for (const bool active : {false, true}) {
            SCOPED_TRACE(active ? "the window active again" : "no window active");
            if (active)
                QApplication::setActiveWindow(&window());
            EXPECT_TRUE(describe->isEditing());
            EXPECT_EQ(window().keyboard()->client(), describe);
            driver().pressKeys("x");
            // Each pass appends one x, so the expected text grows across both rounds and both
            // activation states.
            typed += "x";
            EXPECT_EQ(describe->text(), typed);
        }
    }
}

TEST_F(SendMissionViewControllerTest, TheMinimumToastStaysOnTheComposeScreenWhenTheChooserOpens)
{
    auto screen = pushCompose(1);
    // A fresh form's commission is at its minimum, so stepping it down shows the minimum toast.
    ASSERT_TRUE(driver().tapName(QString("stepper%1").arg(SendMissionViewController::CommissionMinus)));
    EXPECT_EQ(driver().toastTexts(), QStringList{"金额最低为2"});

    ASSERT_TRUE(driver().tap(screen->schoolLabel()));
    drain();
    auto chooser = std::dynamic_pointer_cast<ChooseSchoolViewChotroller>(driver().topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(driver().toastTexts(), QStringList{}) << "not over the chooser";
    look(driver(), "chooser");

    // Half a second passes while the chooser covers the screen. After the pop the toast shows for
    // the remaining half second and then ends.
    scheduler().advance(0.5);
    nav->popViewController(false);
    drain();
    EXPECT_EQ(driver().toastTexts(), QStringList{"金额最低为2"}) << "back over its own screen for the rest of its second";
    letToastsEnd(0.5);
    EXPECT_EQ(driver().toastTexts(), QStringList{});
}

