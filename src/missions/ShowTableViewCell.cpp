/*
 * Builds a mission card cell with a coloured type badge, the description, the school, a taker
 * count for multi-taker missions, the amount and time, action buttons and a "等待支付" ribbon. config
 * and con fill it through fill, which stores the code, status and pay status that SDlayout reads;
 * layoutSubviews reruns SDlayout on every resize, so those stored values must be set before
 * layout. actionsFor chooses the buttons and the ribbon from the status and pay status. Each
 * button tap goes through btn to the callback for its tag, and a callback that is unset makes the
 * tap do nothing.
 */
#include "missions/ShowTableViewCell.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCardTop = 9;
constexpr double kBadgeSize = 55;
constexpr double kLineY = 85;
constexpr double kButtonWidth = 60;
constexpr double kButtonHeight = 30;
constexpr double kSide = 12.5;

void place(QWidget* view, double x, double y, double w, double h)
{
    view->setGeometry(QRectF(x, y, w, h).toRect());
}

Label* makeLabel(QWidget* parent, double fontSize, const QColor& color)
{
    return Customkongjian::createLableWithFrame({}, QString(), fontSize, color, 1, false, false, 0, parent);
}

ImageView* makeIcon(QWidget* parent, const char* name, ImageView::ContentMode mode)
{
    auto* icon = new ImageView(parent);
    icon->setImageNamed(QString::fromLatin1(name));
    icon->setContentMode(mode);
    return icon;
}

}  // namespace

// The list order is the placement order from right to left. Status 0 with pay status "0" gives
// continue and delete plus the ribbon, status 1 gives confirm and delete, and any other case,
// including status 0 with another pay status, gives delete alone.
ShowTableViewCell::Actions ShowTableViewCell::actionsFor(int status, const QString& payStatus)
{
    if (status == 0 && payStatus == QLatin1String("0"))
        return {{kGoOnTag, kDeleteTag}, true};
    if (status == 1)
        return {{kSureTag, kDeleteTag}, false};
    return {{kDeleteTag}, false};
}

// Only "#" followed by exactly six hex digits reaches getColor; an empty string, a three-digit
// form or a name falls back to grey.
QColor ShowTableViewCell::badgeColor(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return pattern.match(text).hasMatch() ? getColor(text) : Colors::greyText;
}

ShowTableViewCell::ShowTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Colors::pageBackground);
    creatUI();
}

void ShowTableViewCell::creatUI()
{
    m_BG = colouredView(contentView(), {}, Qt::white);
    m_BG->setObjectName(QStringLiteral("missionCard"));

    m_LXlable = makeLabel(m_BG, 18, Qt::white);
    m_LXlable->setTextAlignment(Qt::AlignCenter);
    // Half of the 55-point side, with clipping, turns the square badge into a circle.
    m_LXlable->setCornerRadius(kBadgeSize / 2);
    m_LXlable->setClipsToBounds(true);
    // A type name of four characters is wider than the badge at 18 points: it is drawn smaller
    // until it fits, whole, on its one line.
    m_LXlable->setAdjustsFontSizeToFitWidth(true);

    m_titleLable = makeLabel(m_BG, 15, Colors::darkText);
    m_titleLable->setObjectName(QStringLiteral("missionDescribe"));
    m_address = makeIcon(m_BG, "address", ImageView::ContentMode::AspectFill);
    m_addressLable = makeLabel(m_BG, 12, Colors::greyText);
    m_CYimage = makeIcon(m_BG, "people", ImageView::ContentMode::AspectFit);
    m_CYLable = makeLabel(m_BG, 14, Colors::accent);
    m_line = colouredView(m_BG, {}, Colors::line2);
    m_money = makeIcon(m_BG, "money", ImageView::ContentMode::AspectFit);
    m_moneyLable = makeLabel(m_BG, 12, Colors::greyText);
    m_time = makeIcon(m_BG, "time", ImageView::ContentMode::AspectFit);
    m_timeLable = makeLabel(m_BG, 12, Colors::greyText);

    m_deleatBtn = makeButton(QStringLiteral("删除"), kDeleteTag);
    m_GoonBtn = makeButton(QStringLiteral("继续支付"), kGoOnTag);
    m_sure = makeButton(QStringLiteral("确定完成"), kSureTag);

    m_imagview = makeIcon(m_BG, "label", ImageView::ContentMode::AspectFit);
    // The ribbon text is a child of the ribbon image, so its frame in SDlayout is relative to that
    // image.
    m_DDlable = makeLabel(m_imagview, 9, Qt::white);
    m_DDlable->setNumberOfLines(2);
    m_DDlable->setTextAlignment(Qt::AlignCenter);
    m_DDlable->setText(QStringLiteral("等待支付"));
}

Button* ShowTableViewCell::makeButton(const QString& title, int tag)
{
    auto* button = new Button(Button::Kind::Custom, m_BG);
    button->setTitle(title);
    button->setTag(tag);
    button->setTitleFont(systemFont(12));
    button->setTitleColor(Colors::greyText);
    button->setBorder(1, Colors::greyText);
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    // Each button passes its own tag to btn, which maps the tag to a callback.
    button->setAction([this](Button* sender) { btn(sender->tag()); });
    return button;
}

void ShowTableViewCell::config(const DANModel& model, int type)
{
    fill(model, 0, type);
}

void ShowTableViewCell::con(const DOUModel& model, int type)
{
    fill(model, 1, type);
    // This runs after fill because fill clears this label; 3 takers of 10 places show as "3/10". A
    // card filled through config keeps the label empty and hidden.
    m_CYLable->setText(QStringLiteral("%1/%2").arg(model.grab_user_count, model.max_join_number));
}

void ShowTableViewCell::fill(const ManagedMission& mission, int code, int type)
{
    // These are kept because SDlayout reads them again on every later layoutSubviews.
    m_code = code;
    m_type = type;
    m_paytus = mission.pay_status;

    m_LXlable->setText(mission.text);
    m_LXlable->setBackgroundColor(badgeColor(mission.background_color));
    m_titleLable->setText(mission.mission_describe);
    m_addressLable->setText(mission.sh_school);
    m_moneyLable->setText(mission.money);
    m_timeLable->setText(mission.creat_time);
    m_CYimage->setVisible(code == 1);
    m_CYLable->setVisible(code == 1);
    m_CYLable->clear();
    SDlayout();
}

void ShowTableViewCell::btn(int tag)
{
    // An unknown tag leaves the pointer null, and an empty std::function is skipped too.
    const std::function<void()>* callback = nullptr;
    if (tag == kDeleteTag)
        callback = &delectback;
    else if (tag == kGoOnTag)
        callback = &goonback;
    else if (tag == kSureTag)
        callback = &sureback;
    if (callback && *callback)
        (*callback)();
}

void ShowTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    SDlayout();
}

void ShowTableViewCell::SDlayout()
{
    const double W = width();
    // The card starts 9 points down, leaving a strip of page background between cards.
    place(m_BG, 0, kCardTop, W, height() - kCardTop);

    place(m_LXlable, kSide, 15, kBadgeSize, kBadgeSize);
    const double textLeft = kSide + kBadgeSize + 5;
    place(m_titleLable, textLeft, 15, W - 80 - textLeft, 30);
    const double underTitle = 15 + 30;
    place(m_address, textLeft, underTitle + 10, 10, 14);
    const double countLeft = W - 50 - 40;
    const double peopleLeft = countLeft - 5 - 14;
    const double schoolLeft = textLeft + 10 + 5;
    // For code 1 the school stops at the people icon, otherwise it runs to the card's edge: with W
    // 375 the school starts at 87.5 and gets 178.5 points, or 287.5 points.
    place(m_addressLable, schoolLeft, underTitle + 10, (m_code == 1 ? peopleLeft : W) - schoolLeft, 14);
    place(m_CYimage, peopleLeft, underTitle + 8, 14, 14);
    place(m_CYLable, countLeft, underTitle + 10, 40, 14);

    // toAlignedRect grows the half-point height to a whole row, where plain rounding could drop
    // the line.
    m_line->setGeometry(QRectF(kSide, kLineY, W - 2 * kSide, 0.5).toAlignedRect());
    const double underLine = kLineY + 0.5;
    place(m_money, kSide, underLine + 20, 12, 12);
    // The amount takes 40 points, or as much as its text needs in this font (the amount to pay
    // for a batch runs to hundreds); the time follows it.
    const double moneyLeft = kSide + 12 + 5;
    // Measured without a width limit; a text needing 52.3 points gets 53, one needing 30 still
    // gets 40.
    const double moneyWidth = std::max(40.0, std::ceil(m_moneyLable->sizeThatFits(10000).width()));
    place(m_moneyLable, moneyLeft, underLine + 20, moneyWidth, 12);
    const double timeLeft = moneyLeft + moneyWidth + 5;
    place(m_time, timeLeft, underLine + 20, 12, 12);

    const Actions actions = actionsFor(m_type, m_paytus);
    double right = W - kSide;
    // All three buttons are hidden first because a reused cell may still show those from an
    // earlier mission.
    for (Button* button : {m_deleatBtn, m_GoonBtn, m_sure})
        button->hide();
    for (int tag : actions.buttons) {
        Button* button = tag == kDeleteTag ? m_deleatBtn : tag == kGoOnTag ? m_GoonBtn : m_sure;
        place(button, right - kButtonWidth, underLine + 11.25, kButtonWidth, kButtonHeight);
        button->show();
        // With W 375 and two buttons, they sit at 302.5 and 230, and right ends at 217.5.
        right -= kButtonWidth + kSide;
    }

    // The time takes 100 points, or as much as its text needs in this font up to the buttons.
    const double timeTextLeft = timeLeft + 12 + 5;
    const double needed = std::ceil(m_timeLable->sizeThatFits(10000).width());
    // right plus kSide is the left edge of the leftmost button shown. With W 375, a 40-point
    // amount and two buttons, room is 230 − 5 − 91.5 = 133.5.
    const double room = right + kSide - 5 - timeTextLeft;
    // A text needing 150 points gets 133.5; one needing 80 still gets the 100-point minimum, even
    // where that reaches under the buttons.
    place(m_timeLable, timeTextLeft, underLine + 20, std::max(100.0, std::min(needed, room)), 12);

    m_imagview->setVisible(actions.ribbon);
    // The ribbon hangs from the card's top edge, 37 points in from its right side.
    place(m_imagview, W - 17 - 20, 0, 20, 30);
    place(m_DDlable, 1, 0, 18, 25);
}
