/*
 * Shows the user's missions. A control in the navigation bar chooses single (0) or multi-taker (1)
 * missions, a strip holds three status titles, and a paging scroll view holds one
 * HelpOtherTableView per status, placed side by side. Each page loads through its own refresh
 * header and load-more footer. Every request takes a generation from the page, and an answer
 * counts only while that generation is still current, so a newer request silences older ones. Row
 * callbacks reach the screen through weak screen pointers and guarded page pointers. Deleting and
 * confirming a single mission ask first and then go through submit, which allows one request at a
 * time; multi-taker missions open their own screens instead.
 */
#include "missions/TaskManageViewController.h"

#include "missions/DelectViewController.h"
#include "missions/SUREViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/OverlayRequest.h"
#include "shell/ScreenRegistry.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/RefreshControls.h"

#include <algorithm>

namespace {

// The strip sits under the 64-point bar and is 40 points high.
constexpr int kStripTop = 64;
constexpr int kStripHeight = 40;
constexpr int kTitleWidth = 60;
// The pager starts at 105, just below the half-point line drawn at 104.
constexpr int kPagerTop = 105;
// The table leaves room for the bar, the strip and the tab bar: 64 + 35 + 49.
constexpr int kTableInset = 148;
// Toasts given this offset stand 100 points above their usual place.
constexpr int kToastRaise = -100;

QString networkFailureText()
{
    return QString::fromUtf8(ApiRequest::kNetworkFailureText);
}

// The title of a column, centred in its third of the width.
QRect titleFrame(int column, int W)
{
    // The title is 60 wide and centred on the column's middle. For example, W 375 and column 1
    // give a middle of 3 × 375 / 6 = 187.5 and an x of 157.5, which toRect then rounds.
    return QRectF((2 * column + 1) * W / 6.0 - kTitleWidth / 2.0, 0, kTitleWidth, kStripHeight).toRect();
}

}  // namespace

// ---- Plain rules

QString TaskManageViewController::listPath(int kind)
{
    // Any kind other than 1 asks for single missions.
    return kind == 1 ? QStringLiteral("v3/vkt/api/get_multi_mission") : QStringLiteral("v3/vkt/api/get_single_mission");
}

QVariantMap TaskManageViewController::listParams(int page, int status)
{
    QVariantMap params = ApiRequest::sessionParams();
    // The page and status numbers are sent as decimal strings.
    params.insert(QStringLiteral("page"), QString::number(page));
    params.insert(QStringLiteral("status"), QString::number(status));
    return params;
}

int TaskManageViewController::columnOf(int status)
{
    // Status 3 goes to column 2; statuses 0 and 1 are their own columns.
    return status >= 2 ? 2 : status;
}

// ---- Building

void TaskManageViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    // The strip and the pager are laid out below the bars as they stand.
    setAutomaticallyAdjustsScrollViewInsets(false);
    createSegementControl();
    creatUI();
    // The screen starts on single missions, matching the control's first segment.
    m_wanted_or_can = 0;
}

void TaskManageViewController::createSegementControl()
{
    auto* control = new SegmentedControl({QStringLiteral("单人任务"), QStringLiteral("多人任务")});
    control->setObjectName(QStringLiteral("missionKind"));
    control->resize(120, 34);
    control->setSelectedSegmentIndex(0);
    control->setBackgroundColor(Qt::white);
    control->setTintColor(Colors::accent);
    control->setAction([this](SegmentedControl* sender) { seg(sender->selectedSegmentIndex()); });
    navigationItem().setTitleView(control);
    m_segment = control;
}

void TaskManageViewController::creatUI()
{
    QWidget* root = view();
    const QSize screen = Window::screenSize();
    const int W = screen.width();
    const int H = screen.height();

    m_smallScrollView = new ScrollView(root);
    m_smallScrollView->setObjectName(QStringLiteral("statusStrip"));
    m_smallScrollView->setGeometry(0, kStripTop, W, kStripHeight);
    m_smallScrollView->setBackgroundColor(Qt::white);
    m_smallScrollView->setBounces(false);
    m_smallScrollView->setContentSize(QSize(W, kStripHeight));
    for (int column = 0; column < 3; ++column) {
        auto* title = new Button(Button::Kind::Custom, m_smallScrollView->contentView());
        title->setTitle(QString::fromUtf8(kTitles[column]));
        title->setTitleFont(systemFont(14));
        title->setTitleColor(Colors::labelText);
        title->setTitleColor(Colors::accent, Button::Selected);
        // The tag holds the status, and btnClick receives it.
        title->setTag(kStatuses[column]);
        title->setGeometry(titleFrame(column, W));
        title->setSelected(column == 0);
        title->setAction([this](Button* sender) { btnClick(sender->tag()); });
        title->show();
        m_titleButtons << title;
    }

    QWidget* line = colouredView(root, QRectF(0, 104, W, 0.5), Colors::line2);
    // The indicator lies under the current title, in the line.
    m_indicator = colouredView(line, QRectF(0, 0, kTitleWidth, 0.5), Colors::accent);
    m_indicator->move(titleFrame(0, W).x(), 0);

    m_bigScrollView = new ScrollView(root);
    m_bigScrollView->setObjectName(QStringLiteral("statusPager"));
    m_bigScrollView->setGeometry(0, kPagerTop, W, H - kPagerTop);
    m_bigScrollView->setPagingEnabled(true);
    m_bigScrollView->setBounces(false);
    m_bigScrollView->setBackgroundColor(Colors::pageBackground);
    // The content is three screen widths wide, one page per column.
    m_bigScrollView->setContentSize(QSize(3 * W, H - kPagerTop));
    m_bigScrollView->setDidEndDecelerating([this] { pagerCameToRest(); });

    for (int status : kStatuses)
        createTableview(status);
}

void TaskManageViewController::createTableview(int status)
{
    const QSize screen = Window::screenSize();
    // The callbacks the table holds keep only a weak pointer, so the table does not keep the
    // screen alive.
    const std::weak_ptr<TaskManageViewController> weak =
        std::static_pointer_cast<TaskManageViewController>(shared_from_this());

    auto* table = new HelpOtherTableView(status, weak, m_bigScrollView->contentView());
    // A page stands at column × W, so status 3 is at 2W. Its height leaves room for the bars and
    // the strip.
    table->setGeometry(columnOf(status) * screen.width(), 0, screen.width(), screen.height() - kTableInset);
    // Each callback checks this guarded pointer and does nothing once the page is destroyed.
    QPointer<HelpOtherTableView> page(table);
    table->dback = [weak, page](const QString& missionId, int) {
        if (auto self = weak.lock(); self && page)
            self->dback(page, missionId);
    };
    table->sback = [weak, page](const QString& missionId, const std::optional<QString>& taker) {
        if (auto self = weak.lock(); self && page)
            self->sback(page, missionId, taker);
    };
    // Paying opens a screen from the values passed in and needs no page.
    table->gback = [weak](const QString& missionId, const QString& money, const QString& batchId) {
        if (auto self = weak.lock())
            self->gback(missionId, money, batchId);
    };
    RefreshControls::install(
        table,
        [weak, page] {
            if (auto self = weak.lock(); self && page)
                self->loadNewData(page);
        },
        [weak, page] {
            if (auto self = weak.lock(); self && page)
                self->loadMoreData(page);
        },
        QString());
    table->show();
    m_tables << table;
    // Only the status 0 page starts loading when the screen is built.
    if (status == 0)
        beginRefresh(table);
}

HelpOtherTableView* TaskManageViewController::tableOf(int status) const
{
    // The page is found by its status; nullptr is returned when no page has that status.
    for (const auto& table : m_tables)
        if (table && table->topy() == status)
            return table;
    return nullptr;
}

// ---- Appearing and choosing

void TaskManageViewController::viewWillAppear(bool animated)
{
    BaseviewController::viewWillAppear(animated);
    // On reappearing, the page on show reloads only if it is scrolled to its top, so a reader's
    // place further down is kept.
    if (HelpOtherTableView* table = tableOf(m_currentIndex); table && isAtTop(table))
        beginRefresh(table);
}

bool TaskManageViewController::isAtTop(const HelpOtherTableView* table) const
{
    return table->contentOffset().y() <= table->minimumContentOffsetY();
}

void TaskManageViewController::beginRefresh(HelpOtherTableView* table)
{
    if (RefreshHeader* header = RefreshHeader::of(table))
        header->beginRefreshing();
}

void TaskManageViewController::seg(int selectedIndex)
{
    // Any index other than 0 chooses multi-taker missions.
    m_wanted_or_can = selectedIndex == 0 ? 0 : 1;
    // No page may go on showing the other kind: every page is emptied at once, and whatever
    // its controls were waiting for is no longer wanted.
    for (const auto& table : m_tables) {
        if (!table)
            continue;
        table->supersedeRequests();
        if (RefreshHeader* header = RefreshHeader::of(table))
            header->endRefreshing();
        if (LoadMoreFooter* footer = LoadMoreFooter::of(table))
            footer->endRefreshing();
        table->setPage(0);
        table->setList(HelpOtherTableView::records(m_wanted_or_can, QJsonValue()));
    }
    // Only the page on show reloads here; the others stay empty until they are chosen.
    if (HelpOtherTableView* table = tableOf(m_currentIndex))
        beginRefresh(table);
}

void TaskManageViewController::btnClick(int status)
{
    setCurrentIndex(status);
    if (HelpOtherTableView* table = tableOf(status)) {
        // A title tap always reloads its page from the start, whatever the page's scroll position.
        table->reloadData();
        beginRefresh(table);
    }
}

void TaskManageViewController::setCurrentIndex(int status)
{
    // Only statuses 0, 1 and 3 are accepted. No page has status 2, because column 2 shows status
    // 3.
    if (status < 0 || status == 2 || status > 3)
        return;
    m_currentIndex = status;
    if (HelpOtherTableView* table = tableOf(status); table && isAtTop(table))
        beginRefresh(table);

    const int W = Window::screenSize().width();
    const int column = columnOf(status);
    for (const auto& title : m_titleButtons)
        if (title)
            title->setSelected(title->tag() == status);
    if (m_indicator)
        m_indicator->move(titleFrame(column, W).x(), 0);
    // The pager scrolls, animated, to the status's column.
    if (m_bigScrollView)
        m_bigScrollView->setContentOffset(QPoint(column * W, 0), true);
    if (m_smallScrollView) {
        // The title in the middle of the strip, as far as the strip's content allows.
        const double centred = titleFrame(column, W).center().x() - W / 2.0;
        // While the content is exactly W wide, `most` is 0 and the strip stays at 0. For example,
        // column 2 at W 375 gives a centre offset of 312.5 − 187.5 = 125, which is clamped to 0.
        const double most = std::max(0, m_smallScrollView->contentSize().width() - W);
        m_smallScrollView->setContentOffset(QPoint(int(std::clamp(centred, 0.0, most)), 0), true);
    }
}

void TaskManageViewController::pagerCameToRest()
{
    const int width = m_bigScrollView->width();
    if (width <= 0)
        return;
    // Integer division rounds down. For example, an offset of 750 on a width of 375 gives page 2,
    // which setCurrentIndex receives as status 3.
    const int page = m_bigScrollView->contentOffset().x() / width;
    setCurrentIndex(page == 2 ? 3 : page);
}

// ---- Loading the lists

void TaskManageViewController::loadNewData(HelpOtherTableView* table)
{
    // A refresh replaces a load-more of the same page that is still under way.
    if (LoadMoreFooter* footer = LoadMoreFooter::of(table))
        footer->endRefreshing();
    const quint64 generation = table->startRequest();
    // The kind is taken when the request is sent, and the answer is read as that kind's records.
    const int kind = m_wanted_or_can;
    auto self = std::static_pointer_cast<TaskManageViewController>(shared_from_this());
    QPointer<HelpOtherTableView> page(table);
    ApiRequest::get(
        ApiRequest::baseUrl(), listPath(kind), listParams(0, table->topy()),
        [self, page, generation, kind](const QJsonObject& answer) { self->refreshAnswered(page, generation, kind, answer); },
        [self, page, generation](const HttpError&) { self->refreshFailed(page, generation); });
}

void TaskManageViewController::refreshAnswered(HelpOtherTableView* table, quint64 generation, int kind,
                                               const QJsonObject& answer)
{
    // The answer is dropped if the page is gone or a newer request has started on it.
    if (!table || !table->isCurrent(generation))
        return;
    // The list is replaced even on a refused answer, with whatever its data holds; the message
    // follows.
    table->setPage(0);
    table->setList(HelpOtherTableView::records(kind, answer.value(QLatin1String("data"))));
    if (RefreshHeader* header = RefreshHeader::of(table))
        header->endRefreshing();
    if (!ApiResponse::isSuccess(answer))
        toastOverPage(table, ApiResponse::message(answer), kToastRaise);
}

void TaskManageViewController::refreshFailed(HelpOtherTableView* table, quint64 generation)
{
    if (!table || !table->isCurrent(generation))
        return;
    if (RefreshHeader* header = RefreshHeader::of(table))
        header->endRefreshing();
    // A failed refresh keeps the list that was showing.
    toastOverPage(table, networkFailureText(), kToastRaise);
}

void TaskManageViewController::loadMoreData(HelpOtherTableView* table)
{
    LoadMoreFooter* footer = LoadMoreFooter::of(table);
    // While the page reloads from its start there is no next page to ask for.
    if (RefreshHeader* header = RefreshHeader::of(table); header && header->isRefreshing()) {
        if (footer)
            footer->endRefreshing();
        return;
    }
    const quint64 generation = table->startRequest();
    // Load-more uses the page's own kind, not the control's, so the next page matches the rows
    // already shown.
    const int kind = table->wanted_or_can();
    // For example, with page() 2 the request asks for page 3.
    const int next = table->page() + 1;
    auto self = std::static_pointer_cast<TaskManageViewController>(shared_from_this());
    QPointer<HelpOtherTableView> page(table);
    ApiRequest::get(
        ApiRequest::baseUrl(), listPath(kind), listParams(next, table->topy()),
        [self, page, generation, kind, next](const QJsonObject& answer) {
            self->moreAnswered(page, generation, kind, next, answer);
        },
        [self, page, generation](const HttpError&) { self->moreFailed(page, generation); });
}

void TaskManageViewController::moreAnswered(HelpOtherTableView* table, quint64 generation, int kind, int page,
                                            const QJsonObject& answer)
{
    if (!table || !table->isCurrent(generation))
        return;
    const HelpOtherTableView::Records rows = HelpOtherTableView::records(kind, answer.value(QLatin1String("data")));
    // Records holds a list of either kind, and std::visit checks whichever one it is. A successful
    // answer with no rows counts as not arrived.
    const bool arrived = ApiResponse::isSuccess(answer)
                         && std::visit([](const auto& list) { return !list.isEmpty(); }, rows);
    // The counter moves on only with a page that arrived, so a page that did not is asked
    // for again next time.
    if (arrived && table->append(rows))
        table->setPage(page);
    if (LoadMoreFooter* footer = LoadMoreFooter::of(table))
        footer->endRefreshing();
    // A failed or empty next page is reported only over the page on show; a successful empty one
    // also shows the server's message.
    if (!arrived && isOnShow(table))
        Toast::showText(view(), ApiResponse::message(answer), 1.0);
}

void TaskManageViewController::moreFailed(HelpOtherTableView* table, quint64 generation)
{
    if (!table || !table->isCurrent(generation))
        return;
    if (LoadMoreFooter* footer = LoadMoreFooter::of(table))
        footer->endRefreshing();
    // The network failure is shown raised over the screen's view.
    if (isOnShow(table))
        Toast::showTextAt(view(), networkFailureText(), kToastRaise, 1.0);
}

bool TaskManageViewController::isOnShow(const HelpOtherTableView* table) const
{
    // The page's status is compared with the current status, not with a column.
    return table && table->topy() == m_currentIndex;
}

void TaskManageViewController::toastOverPage(const HelpOtherTableView* table, const QString& text, int yOffset)
{
    // What went wrong with a page is told over that page, while it is the one on show; once
    // another page is on show it would be told about the wrong list.
    if (isOnShow(table))
        toastOverList(text, yOffset);
}

void TaskManageViewController::toastOverList(const QString& text, int yOffset)
{
    // Every page has the same frame in the pager: the page on show stands for the one meant.
    HelpOtherTableView* shown = tableOf(m_currentIndex);
    // If there is no page for the current status, the screen's view is used instead.
    Toast::showTextAt(shown ? static_cast<QWidget*>(shown) : view(), text, yOffset, 1.0);
}

// ---- Row actions

void TaskManageViewController::push(std::shared_ptr<ViewController> screen)
{
    auto stack = navigationController();
    // A null screen or a missing navigation stack pushes nothing.
    if (!screen || !stack)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(std::move(screen), true);
}

void TaskManageViewController::ask(const QString& message, HelpOtherTableView* table, PageAction confirmed)
{
    // While a request is under way, no question is asked.
    if (m_submitting)
        return;
    const std::weak_ptr<TaskManageViewController> weak =
        std::static_pointer_cast<TaskManageViewController>(shared_from_this());
    QPointer<HelpOtherTableView> page(table);
    auto alert = AlertController::create(QStringLiteral("确定"), message);
    alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    // The confirmed action runs only if both the screen and the page still exist when the user
    // taps.
    alert->addAction(QStringLiteral("确定"), AlertAction::Style::Default, [weak, page, confirmed] {
        if (auto self = weak.lock(); self && page)
            confirmed(*self, page);
    });
    presentViewController(alert, true);
}

void TaskManageViewController::submit(const QString& path, const QVariantMap& params,
                                      std::function<void(TaskManageViewController&, const QJsonObject&)> answered,
                                      std::function<void(TaskManageViewController&)> failed)
{
    if (m_submitting)
        return;
    // The flag is cleared on either outcome before the callbacks run, so a callback may start
    // another request.
    m_submitting = true;
    auto self = std::static_pointer_cast<TaskManageViewController>(shared_from_this());
    auto stack = navigationController();
    OverlayRequest::get(
        stack ? stack->view() : view(), ApiRequest::baseUrl(), path, params,
        [self, answered](const QJsonObject& answer) {
            self->m_submitting = false;
            answered(*self, answer);
        },
        [self, failed](const HttpError&) {
            self->m_submitting = false;
            failed(*self);
        });
}

void TaskManageViewController::dback(HelpOtherTableView* table, const QString& missionId)
{
    // A multi-taker mission opens its own screen instead of asking.
    if (table->wanted_or_can() == 1) {
        auto screen = std::make_shared<DelectViewController>();
        screen->setMission_id(missionId);
        push(screen);
        return;
    }
    ask(QStringLiteral("要删除任务吗?"), table,
        [missionId](TaskManageViewController& self, HelpOtherTableView* page) { self.delect(page, missionId); });
}

void TaskManageViewController::delect(HelpOtherTableView* table, const QString& missionId)
{
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("mission_id"), missionId);
    QPointer<HelpOtherTableView> page(table);
    // The kind is recorded at sending; the removal is skipped if the page has switched kind since
    // then.
    const int kind = table->wanted_or_can();
    submit(
        QStringLiteral("v3/vkt/api/delete_mission"), params,
        [page, kind, missionId](TaskManageViewController& self, const QJsonObject& answer) {
            // The mission leaves the list that asked, wherever it stands in it now, and only
            // when the server did delete it.
            if (ApiResponse::isSuccess(answer) && page && page->wanted_or_can() == kind)
                page->removeMission(missionId);
            // The server's message shows over the page on show, whether the delete succeeded or
            // was refused.
            self.toastOverList(ApiResponse::message(answer), 0);
        },
        [](TaskManageViewController& self) { Toast::showText(self.view(), networkFailureText(), 1.0); });
}

void TaskManageViewController::sback(HelpOtherTableView* table, const QString& missionId,
                                     const std::optional<QString>& takerUserId)
{
    if (table->wanted_or_can() == 1) {
        auto screen = std::make_shared<SUREViewController>();
        screen->setTitle(QStringLiteral("确认完成"));
        screen->setMission_id(missionId);
        push(screen);
        return;
    }
    // A missing taker is sent as an empty string.
    const QString taker = takerUserId.value_or(QString());
    ask(QStringLiteral("确认完成"), table, [missionId, taker](TaskManageViewController& self, HelpOtherTableView* page) {
        self.DANSUREmission_id(page, missionId, taker);
    });
}

void TaskManageViewController::DANSUREmission_id(HelpOtherTableView* table, const QString& missionId,
                                                 const QString& takerUserId)
{
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("mission_id"), missionId);
    params.insert(QStringLiteral("taker_user_id"), takerUserId);
    QPointer<HelpOtherTableView> page(table);
    submit(
        QStringLiteral("v3/vkt/api/confirm_single_mission"), params,
        [page](TaskManageViewController& self, const QJsonObject& answer) {
            // The toast's callback holds the screen weakly, so a screen that has closed is not
            // reloaded.
            const std::weak_ptr<TaskManageViewController> weak =
                std::static_pointer_cast<TaskManageViewController>(self.shared_from_this());
            // The page that asked reloads once the message is gone: the mission has moved on.
            Toast::showText(self.view(), ApiResponse::message(answer), 1.0, [weak, page] {
                if (auto screen = weak.lock(); screen && page)
                    screen->beginRefresh(page);
            });
        },
        [](TaskManageViewController& self) { self.toastOverList(networkFailureText(), kToastRaise); });
}

void TaskManageViewController::gback(const QString& missionId, const QString& money, const QString& batchId)
{
    // The pay screen is created by its name and given its title, the mission, the money and the
    // batch as strings.
    push(ScreenRegistry::create(QStringLiteral("PayViewController"), {{QStringLiteral("title"), QStringLiteral("任务支付")},
                                                                      {QStringLiteral("mission_id"), missionId},
                                                                      {QStringLiteral("money"), money},
                                                                      {QStringLiteral("batch_id"), batchId}}));
}
