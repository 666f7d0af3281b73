/*
 * Runs the wallet screen: a header with the balance and the withdraw and recharge buttons, a bar
 * that switches between the income and spending lists, and a paged ledger table. The balance is
 * fetched on every appearance. Ledger answers are checked against m_generation, which each first
 * page and each list switch bump, and a next page ends the footer only through a matching
 * m_loadMoreTicket. m_datasource collects the rows, and redraw copies them into m_shown, which
 * alone feeds the table.
 */
#include "wallet/MoneyViewController.h"

#include "platform/core/Environment.h"
#include "platform/core/ModelMapper.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Background.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/GetUrl.h"
#include "shell/OverlayRequest.h"
#include "shell/Session.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"
#include "wallet/MOneyTableViewCell.h"
#include "wallet/MoneySZViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/getMoney.h"

#include <QPalette>

namespace {

const char* const kLedgerPath = "v3/vkt/api/my_purse_in_and_out";

}  // namespace

MoneyViewController::MoneyViewController() = default;

MoneyViewController::~MoneyViewController() = default;

void MoneyViewController::viewDidLoad()
{
    // The ledger lies below the header and the list bar, clear of the navigation bar: it takes
    // no automatic inset, which would leave a blank band above its first row.
    setAutomaticallyAdjustsScrollViewInsets(false);
    TaskBaseViewController::viewDidLoad();
    buildHeader();
    buildListBar();
    navigationItem().setRightItem(BarButtonItem::withTitle(QStringLiteral("设置"), BarButtonItem::Style::Plain,
                                                           [this] { riaght(); }));
    navigationItem().rightItem()->setFont(boldSystemFont(15));
    navigationItem().rightItem()->setTintColor(getColor(QStringLiteral("#50505a")));
    // "0" selects the income list, the first button, which buildListBar already draws as selected.
    m_code = QStringLiteral("0");
}

// Places the ledger at y 224, under the header (64 to 184) and the list bar (184 to 224), and
// fills the rest of the screen height.
void MoneyViewController::createTableview()
{
    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("ledger"));
    table->setGeometry(0, 224, screen.width(), screen.height() - 224);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setTableFooterView(new QWidget());
    table->setRowHeight(MOneyTableViewCell::kHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setTableview(table);
}

void MoneyViewController::buildHeader()
{
    const int W = Window::screenSize().width();
    auto* header = new QWidget(view());
    header->setObjectName(QStringLiteral("walletHeader"));
    header->setGeometry(0, 64, W, 120);
    fillBackground(header, getColor(QStringLiteral("#ffd401")));

    Customkongjian::createLableWithFrame(QRectF(30, 30, 80, 20), QStringLiteral("可用余额"), 16, Qt::black, 1, false,
                                         false, 0, header);
    m_YELable = new AttributedLabel(header);
    m_YELable->setObjectName(QStringLiteral("YELable"));
    m_YELable->setGeometry(30, 55, W - 60, 24);
    m_YELable->setFont(systemFont(24));
    m_YELable->setTextColor(Qt::black);

    const std::pair<int, QString> buttons[] = {{100, QStringLiteral("提现")}, {101, QStringLiteral("充值")}};
    for (const auto& [tag, title] : buttons) {
        // Tag 100 sits 66 from the right edge and tag 101 sits 132 from it. With 48-wide buttons,
        // that leaves 18 points between them and 18 to the edge.
        const QRectF frame(tag == 100 ? W - 66 : W - 132, 80, 48, 30);
        Button* button = Customkongjian::createButtonWithFrame(frame, [this](Button* b) { btn(b); }, tag, QString(),
                                                               title, 15, false, true, 4, header);
        button->setTitleColor(Qt::black);
        button->setBorder(1, Qt::black);
        button->setBackgroundColor(getColor(QStringLiteral("#ffd401")));
    }
}

void MoneyViewController::buildListBar()
{
    const int W = Window::screenSize().width();
    auto* bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("listBar"));
    bar->setGeometry(0, 184, W, 40);
    fillBackground(bar, Qt::white);

    const std::pair<int, QString> lists[] = {{50, QStringLiteral("收入明细")}, {51, QStringLiteral("支出明细")}};
    for (const auto& [tag, title] : lists) {
        auto* button = new Button(Button::Kind::Custom, bar);
        // Each button is centred in its half of the bar; at W 320 the left one starts at (160 −
        // 135) / 2 = 12.5 and the right one at 172.5.
        const double x = tag == 50 ? (W / 2.0 - 135) / 2 : W / 2.0 + (W / 2.0 - 135) / 2;
        button->setGeometry(QRectF(x, 0, 135, 40).toRect());
        button->setTag(tag);
        button->setTitle(title);
        button->setTitleFont(systemFont(15));
        button->setTitleColor(tag == 50 ? getColor(QStringLiteral("#a16dda")) : QColor(Qt::black));
        button->setAction([this](Button* b) { xuanshangOrIcan(b); });
        m_btnArray.append(button);
    }
    m_underline = new QWidget(bar);
    m_underline->setObjectName(QStringLiteral("listUnderline"));
    // The underline starts under the first button and moves with the selection in xuanshangOrIcan.
    m_underline->setGeometry(m_btnArray.first()->x(), 39, 135, 1);
    fillBackground(m_underline, getColor(QStringLiteral("#a16dda")));

    colouredView(bar, QRectF(0, 39.5, W, 0.5), getColor(QStringLiteral("#c7c7c7")));
    // The bottom line takes the whole pixel row 39 on screen; the underline lies over it.
    m_underline->raise();
}

QList<Button*> MoneyViewController::btnArray() const
{
    QList<Button*> buttons;
    for (const auto& button : m_btnArray)
        if (button)
            buttons.append(button.data());
    return buttons;
}

void MoneyViewController::viewWillAppear(bool animated)
{
    TaskBaseViewController::viewWillAppear(animated);
    // Each appearance restarts the header's refresh, when the table and its header exist, and
    // fetches the balance again.
    if (auto* header = tableview() ? RefreshHeader::of(tableview()) : nullptr)
        header->beginRefreshing();
    loadData();
}

// ---- The balance

void MoneyViewController::loadData()
{
    auto nav = navigationController();
    // The callbacks hold a shared_ptr to the controller, so it stays alive for as long as they are
    // kept.
    auto self = std::static_pointer_cast<MoneyViewController>(shared_from_this());
    // Handed over on a background queue; the overlay goes as soon as the request is on its way.
    OverlayRequest::get(
        nav ? nav->view() : view(), ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/user"),
        ApiRequest::sessionParams(),
        [self](const QJsonObject& answer) {
            if (Session::reactToExpiry(answer) || !ApiResponse::isSuccess(answer))
                return;
            const auto balance = ModelMapper::number(answer.value(QLatin1String("data")).toObject().value(QLatin1String("balance")));
            if (!balance)
                return;
            // Two decimals: a balance of 12.5 becomes "12.50", which m_money keeps for the
            // withdrawal screen.
            const QString amount = QString::asprintf("%.2f", *balance);
            self->m_money = amount;
            if (self->m_YELable) {
                AttributedString text(amount + QStringLiteral("元"));
                // The amount takes the 24-point font and the one unit character after it takes 12
                // points; for "12.50" the ranges are (0, 5) and (5, 1).
                text.addFont(0, int(amount.size()), systemFont(24));
                text.addFont(int(amount.size()), 1, systemFont(12));
                self->m_YELable->setAttributedText(text);
            }
        },
        [self](const HttpError&) {
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}

// ---- The ledger

QString MoneyViewController::urlForPage(int page) const
{
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("page"), QString::number(page));
    // m_code "0" asks for type in; any other value asks for type out.
    params.insert(QStringLiteral("type"), m_code == QLatin1String("0") ? QStringLiteral("in") : QStringLiteral("out"));
    return GetUrl().getRequestWithUrL(ApiRequest::baseUrl() + QLatin1String(kLedgerPath), &params);
}

QString MoneyViewController::url() const
{
    // This is the page in m_page: 0 after loadNewData, and afterwards the last page that a
    // next-page request loaded.
    return urlForPage(m_page);
}

void MoneyViewController::loadNewData()
{
    // A first page starts over. The page goes back to 0, and a new generation disowns every
    // earlier answer. The list is emptied but not redrawn, so the old rows stay on screen until
    // the answer arrives.
    m_page = 0;
    const int generation = ++m_generation;
    // While this is set, loadMoreData sends nothing. It is cleared when this request's answer or
    // failure ends the header, or by a list switch.
    m_firstPagePending = true;
    m_datasource.clear();
    auto self = std::static_pointer_cast<MoneyViewController>(shared_from_this());
    // Only the answer of the newest first page counts; an older one was superseded by a switch
    // or a newer load, which ended the header it started.
    auto current = [self, generation] { return generation == self->m_generation; };
    auto endHeader = [self] {
        self->m_firstPagePending = false;
        if (auto* header = self->tableview() ? RefreshHeader::of(self->tableview()) : nullptr)
            header->endRefreshing();
    };
    // url() is read after m_page became 0, so this asks for page 0 of the list that m_code names.
    GetData::requestURL(url(), QStringLiteral("GET"), {}, {},
        [self, current, endHeader](const QJsonObject& answer) {
            if (!current())
                return;
            if (ApiResponse::isSuccess(answer)) {
                // The first page replaces the rows; a failed answer instead shows its message over
                // the table.
                self->m_datasource = ModelMapper::list<MoneyModel>(answer.value(QLatin1String("data")));
                self->redraw();
            } else {
                self->showOverTable(ApiResponse::message(answer));
            }
            // The header ends after success and failure alike. A stale answer leaves the header to
            // whichever load is newer.
            endHeader();
        },
        [current, endHeader](const HttpError&) {
            if (current())
                endHeader();
        });
}

void MoneyViewController::loadMoreData()
{
    LoadMoreFooter* footer = tableview() ? LoadMoreFooter::of(tableview()) : nullptr;
    if (m_firstPagePending) {
        // The first page decides what the list holds; a next page waits for it.
        if (footer)
            footer->endRefreshing();
        return;
    }
    // Asks for the page after the last one loaded. m_page moves only when that page arrives, so
    // after a failure the next try asks for the same number.
    const int page = m_page + 1;
    // The generation is captured so the answer is dropped if a first page or a list switch comes
    // in between.
    const int generation = m_generation;
    // Each request draws a fresh ticket, and only the newest request may end the footer. For
    // example, if requests 3 and 4 are both out, request 3's answer leaves the footer busy.
    const int ticket = m_loadMoreTicket = ++m_tickets;
    auto self = std::static_pointer_cast<MoneyViewController>(shared_from_this());
    auto endFooter = [self, ticket] {
        if (self->m_loadMoreTicket != ticket)
            return;
        self->m_loadMoreTicket = 0;
        if (auto* footer = self->tableview() ? LoadMoreFooter::of(self->tableview()) : nullptr)
            footer->endRefreshing();
    };
    GetData::requestURL(urlForPage(page), QStringLiteral("GET"), {}, {},
        [self, page, generation, endFooter](const QJsonObject& answer) {
            // The footer ends before the generation check. So an answer made stale by a newer
            // first page still ends the footer it started, as long as no newer request has taken
            // the ticket.
            endFooter();
            if (generation != self->m_generation)
                return;
            if (Session::reactToExpiry(answer))
                return;
            if (ApiResponse::isSuccess(answer)) {
                self->m_page = page;
                self->m_datasource.append(ModelMapper::list<MoneyModel>(answer.value(QLatin1String("data"))));
                self->redraw();
            } else {
                self->showOverTable(ApiResponse::message(answer));
            }
        },
        [self, generation, endFooter](const HttpError&) {
            endFooter();
            if (generation == self->m_generation)
                self->showOverTable(QString::fromUtf8(ApiRequest::kNetworkFailureText));
        });
}

void MoneyViewController::xuanshangOrIcan(Button* button)
{
    const QColor accent = getColor(QStringLiteral("#a16dda"));
    // Only the tapped button takes the accent colour, and the underline slides under it at the
    // same y.
    for (Button* each : btnArray())
        each->setTitleColor(each == button ? accent : QColor(Qt::black));
    if (m_underline)
        m_underline->move(button->x(), m_underline->y());
    // Tag 50 gives m_code "0" (type in) and tag 51 gives "1" (type out).
    m_code = QString::number(button->tag() - 50);
    m_datasource.clear();
    redraw();

    // The other list's loads are over: their answers change nothing, and this list's first
    // page goes out now, also when the header was busy with the other one.
    ++m_generation;
    m_firstPagePending = false;
    m_loadMoreTicket = 0;
    TableView* table = tableview();
    if (!table)
        return;
    if (auto* footer = LoadMoreFooter::of(table))
        footer->endRefreshing();
    if (auto* header = RefreshHeader::of(table)) {
        // The header is ended and then begun, so it starts over even while it was busy with the
        // other list's load.
        header->endRefreshing();
        header->beginRefreshing();
    }
}

void MoneyViewController::redraw()
{
    // The table reads only m_shown, so changes to m_datasource appear only after redraw.
    m_shown = m_datasource;
    if (TableView* table = tableview())
        table->reloadData();
}

void MoneyViewController::showOverTable(const QString& text)
{
    Toast::showText(tableview() ? static_cast<QWidget*>(tableview()) : view(), text, 1.0);
}

// ---- Buttons

void MoneyViewController::btn(Button* button)
{
    auto nav = navigationController();
    if (!nav)
        return;
    // Tag 100 opens the withdrawal screen with the balance text that loadData last stored, and tag
    // 101 opens recharge; any other tag does nothing.
    if (button->tag() == 100) {
        auto withdrawal = std::make_shared<getMoney>();
        withdrawal->setMoney(m_money);
        nav->pushViewController(withdrawal, true);
    } else if (button->tag() == 101) {
        nav->pushViewController(std::make_shared<RechargeViewController>(), true);
    }
}

void MoneyViewController::riaght()
{
    auto nav = navigationController();
    if (!nav)
        return;
    auto settings = std::make_shared<MoneySZViewController>();
    settings->setTitle(QStringLiteral("钱包设置"));
    nav->pushViewController(settings, true);
}

// ---- The table

int MoneyViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_shown.size());
}

double MoneyViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return MOneyTableViewCell::kHeight;
}

TableViewCell* MoneyViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Reuses a ledger cell when the table has one, or else makes a new one; a row that m_shown
    // lacks leaves the cell unconfigured.
    auto* cell = dynamic_cast<MOneyTableViewCell*>(tableView.dequeueReusableCell(MOneyTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new MOneyTableViewCell();
    if (indexPath.row >= 0 && indexPath.row < m_shown.size())
        cell->config(m_shown.at(indexPath.row));
    return cell;
}
