// The page above the comment area: publisher, time and distance, description, pictures, the
// price and state block or the sign-up block, the taker, the commenters row.
#include "missions/Task_DetailsViewController.h"

#include "missions/Task_DetailsLogic.h"
#include "missions/Task_DetailsViews.h"
#include "platform/core/Environment.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Window.h"
#include "shell/widgets/PictureUrl.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Task_DetailsViews;

namespace {

// The type tag: a hole on the left, then the part the name is written on; it keeps its hole as
// it grows.
constexpr double kTagHole = 9;
// The narrowest the tag's text part may be.
constexpr double kTagTextWidth = 22;
// The cap handed to stretchedImageView for the tag picture.
constexpr int kTagCap = 12;
// The price block: 128 wide with a reward 37 wide; the capsule keeps its round ends as it
// grows, and its left edge stays right of the view count (x 43, 80 wide).
constexpr double kBlockWidth = 128;
// The narrowest the reward text may be; any extra width grows the block.
constexpr double kRewardWidth = 37;
// 131: the capsule's left edge may not go left of this x.
constexpr double kBlockLeftmost = 43 + 80 + 8;
// The cap used when the status picture is stretched to the block's width.
constexpr int kCapsuleCap = 20;

// The width a one-line text needs in the font with `margin` on either side, at least `least`
// and at most `most`.
double fittedWidth(const QString& text, const QFont& font, double margin, double least, double most)
{
    // Measured at a width of 10000, so the text stays on one line, then rounded up. For example, a
    // text 30 wide with margin 2 needs 34; with `least` 37 the result is 37.
    const double needed = std::ceil(Task_DetailsViewController::sizeWithText(text, font, 10000).width() + 2 * margin);
    return std::max(least, std::min(needed, most));
}

// A coordinate kept in user defaults; none when it is missing or holds no number.
std::optional<double> storedCoordinate(const QString& key)
{
    const auto value = env::defaults().object(key);
    // A missing key and a stored null both give no coordinate.
    if (!value || value->isNull())
        return std::nullopt;
    // A value that is not a number also gives none, as far as ModelMapper::number decides.
    return ModelMapper::number(QJsonValue::fromVariant(*value));
}

}  // namespace

// Builds the page from top to bottom, each block below the one before.
struct Task_DetailsViewController::PageBuilder {
    // The builder writes the screen's view pointers and reads its model through this reference.
    Task_DetailsViewController& screen;
    QJsonObject answer;
    // The answer's "data" object, which `text()` reads from.
    QJsonObject data;
    QWidget* page;
    double W;
    // Set by publisher and read by description, so publisher has to run first.
    double avatarBottom = 0.0;
    double descriptionBottom = 0.0;
    // The top of the row under the description (below the pictures when there are any). The price,
    // sign-up and taker blocks are all placed from it.
    double rowBase = 0.0;
    // The bottom of the view-count label, or of the taker's label once taker() has moved it. The
    // separator below the blocks is placed from this.
    double readLabBottom = 0.0;

    QString text(const char* key) const
    {
        // A missing key, or a value that is not text, gives an empty string.
        return ModelMapper::text(data.value(QLatin1String(key))).value_or(QString());
    }
    const getTask& model() const { return screen.m_model; }

    void publisher();
    void timeAndDistance(double tagBottom);
    void description();
    void pictures(double top);
    void priceBlock();
    void signUpBlock();
    void taker();
    double commentersRow(double top);
};

void Task_DetailsViewController::shouYeJiaZai(const QJsonObject& answer)
{
    // The page is built into the scroll view's content view; mainView() makes the scroll view on
    // first use.
    PageBuilder build{*this, answer, answer.value(QLatin1String("data")).toObject(), mainView()->contentView(),
                      double(Window::screenSize().width())};
    const double W = build.W;
    QWidget* page = build.page;

    // The type tag at the top right: its text over the tag's right part, which grows to the
    // left when the name needs more room; the right edge stays.
    const QString type = build.text("text");
    // One type text gets size 6, every other text size 8.
    const QFont typeFont = systemFont(type == QStringLiteral("求资源") ? 6 : 8);
    // The width ranges from 22 up to a quarter of the screen (93.75 on a 375-wide screen).
    const double typeWidth = fittedWidth(type, typeFont, 1, kTagTextWidth, W / 4);
    // The tag's right edge stays at W − 13. For example, with the least width 22 on a 375-wide
    // screen the tag is 31 wide, starts at x 331, and its top is at 79.
    const QRectF tag(W - 13 - kTagHole - typeWidth, 64 + 0.04 * W, kTagHole + typeWidth, 16.5);
    stretchedImageView(page, tag, QStringLiteral("button_label"), kTagCap)->setObjectName(QStringLiteral("typeTag"));
    label(page, QRectF(tag.right() - typeWidth, tag.top(), typeWidth, tag.height()), type, typeFont, Qt::white,
          Qt::AlignCenter)
        ->setObjectName(QStringLiteral("typeText"));

    // publisher has to come before description, because the description is placed 18 below the
    // publisher's avatar.
    build.publisher();
    build.timeAndDistance(tag.bottom());
    build.description();

    // The key list is parsed here only to decide whether there are pictures; pictures() parses it
    // again.
    const QStringList keys = Task_DetailsLogic::pictureKeys(build.text("pic_url"));
    const double picturesTop = build.descriptionBottom + 10;
    build.rowBase = picturesTop;
    if (!keys.isEmpty()) {
        build.pictures(picturesTop);
        // With pictures the row moves down by their height plus 10; without them it stays 10 below
        // the description.
        build.rowBase += 0.3067 * W + 10;
    }

    // The view count, where the taker's card may take its place.
    m_readImage = imageView(page, QRectF(13, build.rowBase + 0.0693 * W + 2.5, 18, 10.5), QStringLiteral("icon_see"));
    m_readLab = label(page, QRectF(43, build.rowBase + 0.0693 * W, 80, 15), QStringLiteral("浏览%1次").arg(build.text("viewtime")),
                      systemFont(11), grey(153));
    // The view count label's bottom; taker() replaces it when it moves the label.
    build.readLabBottom = build.rowBase + 0.0693 * W + 15;

    // click_type "1" gets the sign-up block; every other value gets the price block.
    if (model().click_type == QLatin1String("1"))
        build.signUpBlock();
    else
        build.priceBlock();

    // Placed after the blocks, because taker() may have moved readLabBottom.
    const QRectF separator(13, build.readLabBottom + 0.0693 * W, W - 26, 1);
    colouredView(page, separator, grey(240));
    const double rowBottom = build.commentersRow(separator.bottom());
    const QRectF band(0, rowBottom, W, 8);
    colouredView(page, band, grey(240));

    // addTanleView places the comment area here, so this must be set before getRequestcomment
    // runs.
    m_commentheight = band.bottom();
    // The page can always be scrolled to its end, whatever the comment area does later.
    const QSize content = mainView()->contentSize();
    // Only ever grows the content height, rounded up to whole points.
    mainView()->setContentSize(QSize(content.width(), std::max(content.height(), int(std::ceil(m_commentheight)))));
    // The comment list is requested only once the page is built and m_commentheight is known.
    getRequestcomment();
}

void Task_DetailsViewController::PageBuilder::publisher()
{
    // On a 375-wide screen the avatar is 45 across, with its top at 73.
    const double d = 0.12 * W;
    const QRectF avatar(13, 64 + 0.024 * W, d, d);
    avatarBottom = avatar.bottom();
    ImageView* head = circle(page, avatar);
    head->setObjectName(QStringLiteral("head_image"));
    // The picture host and suffix come from the answer's top level, and the picture key from its
    // "data".
    loadPicture(head, PictureUrl::server(ModelMapper::text(answer.value(QLatin1String("qiniu_url"))).value_or(QString()),
                                         text("head_pic"),
                                         ModelMapper::text(answer.value(QLatin1String("big_endurl"))).value_or(QString())));
    // The badge appears only when the model carries a real name. It overlaps the avatar's
    // bottom-right corner.
    if (!model().real_name.isEmpty()) {
        ImageView* badge = imageView(page, QRectF(avatar.right() + 2 - 16, avatar.bottom() - 16, 16, 16),
                                     QStringLiteral("certification_26"));
        badge->setCornerRadius(8);
        badge->setClipsToBounds(true);
    }

    const QFont nameFont = systemFont(15);
    const QString nickname = text("nickname");
    const QSizeF nameSize = sizeWithText(nickname, nameFont, 200);
    // At least one line of the sample character high, so an empty nickname still gets a row.
    const double nameHeight = std::max(nameSize.height(), sizeWithText(QStringLiteral("名"), nameFont, 200).height());
    // The name is at most 200 wide, with its top 15 above the avatar's centre.
    const QRectF name(avatar.right() + 10, avatar.center().y() - 15, std::min(nameSize.width(), 200.0), nameHeight);
    label(page, name, nickname, nameFont, Qt::black)->setObjectName(QStringLiteral("name"));

    // Sex and age: a small coloured badge beside the name.
    const QString sex = text("sex");
    // Sex "1" and "0" get their own colours; any other value gets a default QColor.
    auto* badge = colouredView(page, QRectF(name.right() + 8, name.center().y() - 7.5, 40, 15),
                               sex == QLatin1String("1")   ? QColor(153, 189, 241)
                               : sex == QLatin1String("0") ? QColor(255, 144, 171)
                                                           : QColor());
    badge->setObjectName(QStringLiteral("sexBadge"));
    badge->setCornerRadius(3);
    badge->setClipsToBounds(true);
    // The sex picture exists only for those two values. The age text is added for every value.
    if (sex == QLatin1String("1") || sex == QLatin1String("0")) {
        imageView(badge, QRectF(2, 3, 9.5, 9), sex == QLatin1String("1") ? QStringLiteral("icon_boy") : QStringLiteral("icon_girl"))
            ->setObjectName(QStringLiteral("sexImage"));
    }
    label(badge, QRectF(13, 0, 27, 15), QStringLiteral("%1岁").arg(text("age")), systemFont(11), Qt::white, Qt::AlignCenter);

    const QPixmap pin = Images::named(QStringLiteral("icon_position"));
    // If the pin picture is missing, an 8×11 size is used so the address stays in place.
    const QSizeF pinSize = pin.isNull() ? QSizeF(8, 11) : QSizeF(pin.deviceIndependentSize());
    const QRectF place(name.left(), name.bottom() + 0.0107 * W, pinSize.width(), pinSize.height());
    imageView(page, place, QStringLiteral("icon_position"));
    // The address label is 100 wide at most and is vertically centred on the pin.
    label(page, QRectF(place.right() + 3, place.center().y() - 7, 100, 14), text("address"), systemFont(11), grey(151))
        ->setObjectName(QStringLiteral("address"));
}

void Task_DetailsViewController::PageBuilder::timeAndDistance(double tagBottom)
{
    const QFont font = systemFont(12);
    // The time row sits just under the type tag.
    const double y = tagBottom + 0.0107 * W;
    const QString time = Task_DetailsLogic::relativeTime(model().time);
    const double timeWidth = std::ceil(sizeWithText(time, font, W).width());
    // The time is right-aligned at W − 13 and exactly as wide as its text.
    const QRectF timeFrame(W - 13 - timeWidth, y, timeWidth, 15);
    screen.m_TimeLab = label(page, timeFrame, time, font, Colors::greyText, Qt::AlignRight | Qt::AlignVCenter);
    // A half-point divider, 2 left of the time.
    colouredView(page, QRectF(timeFrame.left() - 2 - 0.5, y + 2, 0.5, 11), QColor(200, 200, 200));

    // Either the device's stored coordinates or the mission's may be missing; distanceText gets
    // both as optionals.
    const QString distance = Task_DetailsLogic::distanceText(
        storedCoordinate(QStringLiteral("latitude")), storedCoordinate(QStringLiteral("longitude")),
        ModelMapper::number(data.value(QLatin1String("lat"))), ModelMapper::number(data.value(QLatin1String("lng"))));
    const double distanceWidth = std::ceil(sizeWithText(distance, font, W).width());
    // The distance ends 4 to the left of the time.
    screen.m_juli = label(page, QRectF(timeFrame.left() - 4 - distanceWidth, y, distanceWidth, 15), distance, font,
                          Colors::greyText, Qt::AlignRight | Qt::AlignVCenter);
}

void Task_DetailsViewController::PageBuilder::description()
{
    const QFont font = systemFont(15);
    const QString describe = text("mission_describe");
    // The description is measured wrapped at W − 26 and shown with no line limit.
    const double height = std::ceil(sizeWithText(describe, font, W - 26).height());
    const QRectF frame(13, avatarBottom + 18, W - 26, height);
    descriptionBottom = frame.bottom();
    Label* main = label(page, frame, describe, font, Colors::darkText);
    main->setNumberOfLines(0);
    screen.m_mainLab = main;
}

void Task_DetailsViewController::PageBuilder::pictures(double top)
{
    const QStringList keys = Task_DetailsLogic::pictureKeys(text("pic_url"));
    // On a 375-wide screen each picture is 169.5 wide and 115 high; the second starts at 187.5,
    // leaving a gap of 8.
    const double width = (W - 36) / 2;
    const double height = 0.3067 * W;
    // The first picture's tap opens the viewer at event1, the second's at event2.
    const auto picture = [&](int index, double x) {
        auto* view = imageView(page, QRectF(x, top, width, height), QString());
        view->setObjectName(QStringLiteral("image%1").arg(index + 1));
        view->setContentMode(ImageView::ContentMode::AspectFill);
        view->setClipsToBounds(true);
        view->setUserInteractionEnabled(true);
        loadPicture(view, PictureUrl::fitted(keys.at(index), 130, PictureUrl::Host::Alternate));
        Task_DetailsViewController* owner = &screen;
        // The gesture holds a plain pointer to the screen.
        new TapGesture(view, [owner, index] { index == 0 ? owner->event1() : owner->event2(); });
        return view;
    };
    // The caller makes sure there is at least one key. A second picture appears only with two or
    // more keys, and keys beyond the second are not shown.
    screen.m_image1 = picture(0, 10);
    if (keys.size() >= 2)
        screen.m_image2 = picture(1, W / 2);
}

void Task_DetailsViewController::PageBuilder::priceBlock()
{
    auto* block = new QWidget(page);
    block->setObjectName(QStringLiteral("lastView"));
    // Starts 128 wide at W − 140; it is widened below once the reward has been measured.
    block->setGeometry(QRectF(W - 12 - kBlockWidth, rowBase + 0.0453 * W, kBlockWidth, 30).toRect());
    block->show();
    screen.m_lastView = block;

    auto* button = new Button(Button::Kind::Custom, block);
    button->setObjectName(QStringLiteral("payButView"));
    button->setGeometry(0, 0, 128, 30);
    button->show();
    screen.m_payButView = button;

    // The reward takes the room its text needs: the capsule grows to the left by as much, its
    // right edge staying, but never over the view count's column.
    const QString money = text("money");
    const QFont moneyFont = systemFont(13);
    // The upper limit stops the left edge at kBlockLeftmost. For example, on a 375-wide screen the
    // block starts at x 235, so the reward may take up to 235 − 131 + 37 = 141.
    const double moneyWidth = fittedWidth(money, moneyFont, 2, kRewardWidth, block->x() - kBlockLeftmost + kRewardWidth);
    const double grown = moneyWidth - kRewardWidth;
    // For example, a reward 50 wide grows the block by 13, to x 222 and width 141; the right edge
    // stays at W − 12.
    block->setGeometry(QRectF(W - 12 - kBlockWidth - grown, rowBase + 0.0453 * W, kBlockWidth + grown, 30).toRect());
    button->setGeometry(0, 0, block->width(), 30);

    // Left to right: the icon, the reward from x 27, a divider, then the status text 64 wide.
    imageView(block, QRectF(10, 7, 17, 17), QStringLiteral("icon_money"));
    label(block, QRectF(27, 0, moneyWidth, 30), money, moneyFont, grey(63), Qt::AlignCenter)
        ->setObjectName(QStringLiteral("money"));
    colouredView(block, QRectF(27 + moneyWidth, 8, 1, 14), grey(63));

    // The status text, picture, how the button shows it, and whether the taker is shown all come
    // from mission_status.
    const auto look = Task_DetailsLogic::statusLook(text("mission_status"));
    screen.m_stast = label(block, QRectF(27 + moneyWidth, 0, 64, 30), look.text, systemFont(14), grey(63), Qt::AlignCenter);
    // The picture is stretched to the grown block, so the capsule matches its width.
    const QPixmap picture = stretched(look.picture, QSizeF(block->width(), 30), kCapsuleCap);
    switch (look.button) {
    case Task_DetailsLogic::StatusLook::Button::Background:
        button->setBackgroundImage(picture);
        break;
    case Task_DetailsLogic::StatusLook::Button::Picture:
        button->setImage(picture);
        button->setImage(picture, Button::Highlighted);
        break;
    case Task_DetailsLogic::StatusLook::Button::None:
        break;
    }
    // taker() repositions the view count views, so it runs after shouYeJiaZai has made them.
    if (look.taker)
        taker();
}

void Task_DetailsViewController::PageBuilder::taker()
{
    // On a 375-wide screen the avatar is about 35.5 across.
    const double d = 70.0 / 370.0 * W / 2;
    const QRectF avatar(13, rowBase + 0.0533 * W, d, d);
    ImageView* head = screen.m_readImage.data();
    head->setGeometry(avatar.toRect());
    head->setCornerRadius(d / 2);
    head->setClipsToBounds(true);
    head->setContentMode(ImageView::ContentMode::AspectFill);
    // The eye icon is cleared before the taker's picture loads.
    head->setImage({});
    loadPicture(head, PictureUrl::cropped(text("taker_head_pic"), 70, 70));

    Label* taken = screen.m_readLab.data();
    // The view count label now reads as the taken state, and the separator follows its new bottom.
    taken->setText(QStringLiteral("抢单成功"));
    const QRectF takenFrame(avatar.right() + 8, rowBase + 0.0773 * W, 80, 15);
    taken->setGeometry(takenFrame.toRect());
    readLabBottom = takenFrame.bottom();

    // Kept as the taker chat's title. The badge appears only when the name is not empty.
    screen.m_grab = text("grab_user_real_name");
    if (!screen.m_grab.isEmpty()) {
        ImageView* badge = imageView(page, QRectF(avatar.right() + 2 - 12, avatar.bottom() + 1 - 12, 12, 12),
                                     QStringLiteral("certification_26"));
        badge->setObjectName(QStringLiteral("takerBadge"));
        badge->setCornerRadius(6);
        badge->setClipsToBounds(true);
    }

    // The taker's id stays the text the server gave.
    screen.m_takerUserId = text("taker_user_id");
    // A button over the avatar carries the tap to push().
    auto* cover = new Button(Button::Kind::Custom, page);
    cover->setObjectName(QStringLiteral("takerButton"));
    cover->setGeometry(avatar.toRect());
    Task_DetailsViewController* owner = &screen;
    cover->setAction([owner](Button*) { owner->push(); });
    cover->show();
}

void Task_DetailsViewController::PageBuilder::signUpBlock()
{
    // The money, people and button all sit on this one line.
    const double y = rowBase + 0.06 * W;
    const QFont font = systemFont(13);
    imageView(page, QRectF(0.36 * W, y, 17, 17), QStringLiteral("money"));
    label(page, QRectF(0.36 * W + 17 + 3, y, 45, 17), model().money, font, grey(153))->setObjectName(QStringLiteral("money"));
    imageView(page, QRectF(0.5467 * W, y, 16, 16), QStringLiteral("people"));
    label(page, QRectF(0.5467 * W + 16 + 3, y, 65, 16), QStringLiteral("%1/%2").arg(model().joined_number, model().max_join_number),
          font, grey(153))
        ->setObjectName(QStringLiteral("joined"));

    // When full, the button gets the grey picture and is disabled.
    const bool full = Task_DetailsLogic::isSignUpFull(model().joined_number, model().max_join_number);
    auto* button = new Button(Button::Kind::Custom, page);
    button->setObjectName(QStringLiteral("signUpButton"));
    button->setGeometry(QRectF(0.7867 * W, y - 6, 0.1707 * W, 30).toRect());
    const QPixmap picture = Images::named(full ? QStringLiteral("gry_small") : QStringLiteral("press_button"));
    button->setImage(picture);
    button->setImage(picture, Button::Highlighted);
    button->setEnabled(!full);
    button->show();
    // The label is a child of the button, so it moves and is disabled with it.
    label(button, QRectF(0, 0, button->width(), 30), full ? QStringLiteral("已满人") : QStringLiteral("报名"), systemFont(14),
          grey(63), Qt::AlignCenter);
}

double Task_DetailsViewController::PageBuilder::commentersRow(double top)
{
    const double height = 0.1253 * W;
    double start = 13;
    // A view count starts the row only when the status is not "0" and this is not a sign-up
    // mission; the avatars then begin 5 after it.
    if (model().mission_status != QLatin1String("0") && model().click_type != QLatin1String("1")) {
        const QFont font = systemFont(11);
        const QString views = QStringLiteral("浏览%1次").arg(model().viewtime);
        const double width = std::ceil(sizeWithText(views, font, W).width());
        label(page, QRectF(13, top, width, height), views, font, grey(153))->setObjectName(QStringLiteral("rowViews"));
        start = 13 + width + 5;
    }
    // Each commenter's avatar comes from this list, in order.
    const QStringList keys = Task_DetailsLogic::pictureKeys(text("comment_user_head_pic"));
    const double side = 0.056 * W;
    // One avatar after another along the row; those that would begin past the screen's right
    // edge could not be seen, and are not made.
    for (int i = 0; i < keys.size() && start + i * 0.0747 * W < W; ++i) {
        // Avatars step 0.0747·W apart. On a 375-wide screen that is about 28, so at most 13
        // avatars start left of the edge.
        ImageView* avatar = circle(page, QRectF(start + i * 0.0747 * W, top + 0.0347 * W, side, side));
        avatar->setObjectName(QStringLiteral("commenterAvatar"));
        loadPicture(avatar, PictureUrl::cropped(keys.at(i), 70, 70, PictureUrl::Host::Alternate));
    }
    // The comment icon sits at the right edge, with the count right-aligned 6 to its left.
    const QRectF icon(W - 13 - 18.5, top + (height - 17) / 2, 18.5, 17);
    imageView(page, icon, QStringLiteral("icon_comment"));
    label(page, QRectF(icon.left() - 6 - 30, top, 30, height), text("comment_count"), systemFont(11), grey(98),
          Qt::AlignRight | Qt::AlignVCenter)
        ->setObjectName(QStringLiteral("commentCount"));
    // The row's bottom, where the grey band before the comments begins.
    return top + height;
}
