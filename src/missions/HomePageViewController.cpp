/*
 * Builds the home screen: a two-page horizontal pager under a title view that holds two title
 * buttons with a white mark beneath them. The first page lists the mission kinds from kKinds, one
 * per section, and a tap pushes the type chooser for that kind. The second page carries a band of
 * three counters. Each appearance reloads the counters. Title taps scroll the pager and move the
 * mark, and a swipe that comes to rest moves the mark to the page shown.
 */
#include "missions/HomePageViewController.h"

#include "missions/ChooseMissonTypeViewController.h"
#include "missions/MissionKindCell.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"

#include <QJsonObject>

#include <iterator>

namespace {

const char* const kCountersPath = "v3/vkt/api/index";
const char* const kCellIdentifier = "cell";

struct KindRow {
    const char* image;
    const char* title;
    const char* subtitle;
};
// One section per entry: numberOfSectionsInTableView counts this array, so adding an entry adds a
// section.
constexpr KindRow kKinds[] = {
    {"a_single_task", "单人任务", "一个任务只需一个人完成"},
    {"many_tasks", "多人任务", "可以多人参与的任务"},
    {"web_task", "Web任务", "自定义web链接"},
};

// These are fractions of the screen width. The first is the width of each title button and of the
// mark, the second is the gap between the two buttons, and the third is how far right of the
// quarter-width the mark sits on the manage page.
constexpr double kTitleWidth = 0.118667;
constexpr double kTitleGap = 0.101333;
constexpr double kManageMarkShift = 0.050667;

}  // namespace

HomePageViewController::HomePageViewController() = default;

// Detaches the kind table, when it still exists, so it stops calling into this controller once the
// controller is gone.
HomePageViewController::~HomePageViewController()
{
    if (m_kindTable) {
        m_kindTable->setDataSource(nullptr);
        m_kindTable->setDelegate(nullptr);
    }
}

// Builds the value, a blank line, then the caption, to fill a three-line label. When the mapper
// yields no text, the value shows as 0; for example new_add 5 gives "5\n\n新增报名".
QString HomePageViewController::counterText(const QJsonValue& value, const QString& caption)
{
    return ModelMapper::text(value).value_or(QStringLiteral("0")) + QStringLiteral("\n\n") + caption;
}

// On page 0, x is W/4 − W/6 = W/12, under the publish title. On page 1, x is W/4 plus
// kManageMarkShift·W. On a 375-wide screen, page 0 gives x 31.25 and page 1 gives 93.75 + 19.0 =
// 112.75. The width is 44.5 and the top is 41 in both cases.
QRectF HomePageViewController::markFrame(int page, int width, double height)
{
    const double x = page == 0 ? width / 4.0 - width / 6.0 : width / 4.0 + kManageMarkShift * width;
    return QRectF(x, 41, kTitleWidth * width, height);
}

// ---- Set-up

void HomePageViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    // The frames below are the screen's own; no inset moves the pages.
    setAutomaticallyAdjustsScrollViewInsets(false);
    if (auto nav = navigationController())
        nav->navigationBar()->setShadowHidden(true);
    fillBackground(view(), TableView::kGroupedBackground);
    buildTitleView();
    buildPages();
}

void HomePageViewController::buildTitleView()
{
    const int W = Window::screenSize().width();
    auto* titleView = new QWidget;
    titleView->setObjectName(QStringLiteral("homeTitleView"));
    // The title view is half the screen wide and 44 tall, and the buttons inside it are placed by
    // absolute x.
    titleView->resize(W / 2, 44);

    const auto title = [titleView](const QString& text, int tag, double x) {
        auto* button = new Button(Button::Kind::Custom, titleView);
        button->setTitle(text);
        button->setTitleColor(Qt::white);
        button->setTitleFont(systemFont(18));
        button->setTag(tag);
        button->setGeometry(QRectF(x, 0, kTitleWidth * Window::screenSize().width(), 44).toRect());
        return button;
    };
    Button* publish = title(QStringLiteral("发布"), PublishTitle, W / 4.0 - W / 6.0);
    publish->setAction([this] { showPublishPage(); });
    // Placed right after the publish button's frame plus the gap, so it follows that button's
    // rounded geometry.
    Button* manage = title(QStringLiteral("管理"), ManageTitle, publish->geometry().x() + publish->width() + kTitleGap * W);
    manage->setAction([this] { showManagePage(); });

    auto* mark = new QWidget(titleView);
    mark->setObjectName(QStringLiteral("homeTitleMark"));
    // The mark starts under the publish title, matching the pager's starting offset of 0.
    mark->setGeometry(markFrame(0, W, 2).toRect());
    fillBackground(mark, Qt::white);
    m_mark = mark;

    navigationItem().setTitleView(titleView);
}

void HomePageViewController::buildPages()
{
    const QSize screen = Window::screenSize();
    const int W = screen.width();
    const int H = screen.height();

    auto* pages = new ScrollView(view());
    pages->setObjectName(QStringLiteral("mainScrollerView"));
    // Two screen widths of content with paging on, so the pager rests at offset 0 (publish) or W
    // (manage). The bottom 49 is left out of the pager.
    pages->setGeometry(0, 0, W, H - 49);
    pages->setContentSize(QSize(2 * W, H - 49));
    pages->setBackgroundColor(Qt::white);
    pages->setPagingEnabled(true);
    pages->setBounces(false);
    pages->setDidEndDecelerating([this] { pagesCameToRest(); });
    m_mainScrollerView = pages;

    auto* kinds = new TableView(TableView::Style::Grouped, pages->contentView());
    kinds->setObjectName(QStringLiteral("homeKinds"));
    kinds->setGeometry(0, 0, W, H - 49);
    kinds->setScrollEnabled(false);
    kinds->setRowHeight(100);
    kinds->setSectionHeaderHeight(9);
    kinds->setSectionFooterHeight(0.1);
    kinds->setDataSource(this);
    kinds->setDelegate(this);
    m_kindTable = kinds;

    auto* band = new QWidget(pages->contentView());
    band->setObjectName(QStringLiteral("homeCounters"));
    // The counter band begins at x = W, so it sits on the second page and covers the top quarter
    // of the screen height.
    band->setGeometry(QRectF(W, 0, W, 0.25 * H).toRect());
    fillBackground(band, getColor(QStringLiteral("#a16dda")));
    const auto counter = [band, W, H](int i, const QString& text) {
        auto* label = new Label(text, band);
        // Counter i takes the i-th third of the band's width, at 13% of the screen height down
        // from the band's top.
        label->setGeometry(QRectF(i * W / 3.0, 0.13 * H, W / 3.0, 60).toRect());
        label->setTextColor(Qt::white);
        label->setFont(systemFont(15));
        label->setTextAlignment(Qt::AlignCenter);
        label->setNumberOfLines(3);
        return label;
    };
    // The labels read zero until the first successful answer fills them.
    m_newadd = counter(0, QStringLiteral("0\n\n新增报名"));
    m_needconfirm = counter(1, QStringLiteral("0\n\n未确认"));
    m_newmsg = counter(2, QStringLiteral("0\n\n新消息"));
}

// ---- Appearing and the counters

void HomePageViewController::viewWillAppear(bool animated)
{
    BaseviewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(getColor(QStringLiteral("#a16dda")));
        nav->navigationBar()->setTranslucent(false);
    }
    // The counters are fetched again every time the screen is about to appear, not just once.
    loadCounters();
}

void HomePageViewController::loadCounters()
{
    // Both callbacks hold a shared pointer to the screen, so it stays alive until the answer or
    // the failure comes in. A failure shows the network-failure toast for two seconds.
    auto self = std::static_pointer_cast<HomePageViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QString::fromLatin1(kCountersPath), ApiRequest::sessionParams(),
        [self](const QJsonObject& answer) { self->showCounters(answer); },
        [self](const HttpError&) {
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}

void HomePageViewController::showCounters(const QJsonObject& answer)
{
    // Counters come in a "data" object; an answer without one is no answer to show.
    const QJsonValue counters = answer.value(QLatin1String("data"));
    // A failed status, or data that is not an object, shows one error toast and leaves all three
    // labels as they were.
    if (!ApiResponse::isSuccess(answer) || !counters.isObject()) {
        Toast::showText(view(), QStringLiteral("数据出错"), 2.0);
        return;
    }
    const QJsonObject data = counters.toObject();
    if (m_newadd)
        m_newadd->setText(counterText(data.value(QLatin1String("new_add")), QStringLiteral("新增报名")));
    if (m_needconfirm)
        m_needconfirm->setText(counterText(data.value(QLatin1String("need_confirm")), QStringLiteral("未确认")));
    if (m_newmsg)
        m_newmsg->setText(counterText(data.value(QLatin1String("new_msg")), QStringLiteral("新消息")));
}

// ---- Pages

void HomePageViewController::showPublishPage()
{
    if (m_mainScrollerView)
        m_mainScrollerView->setContentOffset(QPoint(0, 0), true);
    moveMark(0, kTapMarkSeconds);
}

void HomePageViewController::showManagePage()
{
    const int W = Window::screenSize().width();
    moveMark(1, kTapMarkSeconds);
    if (m_mainScrollerView)
        m_mainScrollerView->setContentOffset(QPoint(W, 0), true);
}

void HomePageViewController::pagesCameToRest()
{
    if (!m_mainScrollerView || !m_mark || m_mainScrollerView->width() <= 0)
        return;
    // The resting offset is cut to a whole page: offset 0 gives 0 and offset W gives 1. Any page
    // other than 0 moves the mark to manage, since there are only two pages.
    const int page = m_mainScrollerView->contentOffset().x() / m_mainScrollerView->width();
    moveMark(page == 0 ? 0 : 1, kRestMarkSeconds);
}

void HomePageViewController::moveMark(int page, double seconds)
{
    if (!m_mark)
        return;
    // Stops a move that is still running, so a tap during a swipe's move doesn't leave two
    // animations driving the mark's frame.
    if (m_markAnimation)
        m_markAnimation->invalidate();
    m_markAnimation = Animation::moveView(m_mark, markFrame(page, Window::screenSize().width()).toRect(), seconds);
}

// ---- The kinds

int HomePageViewController::numberOfSectionsInTableView(TableView&)
{
    // One section per kind, each with a single row. The section number picks the kKinds entry.
    return static_cast<int>(std::size(kKinds));
}

int HomePageViewController::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

TableViewCell* HomePageViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    auto* cell = dynamic_cast<MissionKindCell*>(tableView.dequeueReusableCell(identifier));
    if (!cell)
        cell = new MissionKindCell(identifier);
    // The section indexes kKinds directly. This holds because the section count is exactly the
    // number of entries.
    const KindRow& row = kKinds[indexPath.section];
    cell->setKind(QString::fromLatin1(row.image), QString::fromUtf8(row.title), QString::fromUtf8(row.subtitle));
    return cell;
}

double HomePageViewController::heightForHeaderInSection(TableView&, int)
{
    return 9;
}

double HomePageViewController::heightForFooterInSection(TableView&, int)
{
    return 0.1;
}

void HomePageViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // The row is deselected at once, so it keeps no selection.
    tableView.deselectRowAtIndexPath(indexPath, true);
    openKind(kindForSection(indexPath.section));
}

void HomePageViewController::openKind(int kind)
{
    // Each tap makes a new chooser, which is told its kind before the push. Nothing is pushed when
    // the screen has no navigation controller.
    auto types = std::make_shared<ChooseMissonTypeViewController>();
    types->setHidesBottomBarWhenPushed(true);
    types->setMissionTpye(kind);
    if (auto nav = navigationController())
        nav->pushViewController(types, true);
}
