/*
 * Fetches the missions the chat partner is doing now into a table, records every row tapped, and
 * sends a confirmation for the last one when the bottom bar's button is pressed. viewDidLoad
 * starts the fetch and builds the table, the hairline and the bar, and layoutViews places them
 * again each time the view is laid out. Both requests capture a shared pointer to the screen, so
 * their callbacks can still reach it after it has left the stack. m_confirming is set before a
 * confirmation goes out and cleared by either callback, and makeSureClick checks it first.
 */
#include "missions/MakeSureViewController.h"

#include "missions/MakeSureCell.h"
#include "platform/core/ModelMapper.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcMakeSure, "quillora.missions.makesure")

constexpr double kToastSeconds = 1.0;
constexpr double kBarHeight = 50;

QString countText(bool chosen)
{
    // The count has only two forms: 0 before any tap and 1 after it, because only the last tapped
    // row counts as chosen.
    return chosen ? QStringLiteral("共选择1个任务") : QStringLiteral("共选择0个任务");
}

}  // namespace

MakeSureViewController::MakeSureViewController() = default;

MakeSureViewController::~MakeSureViewController()
{
    // The table is a child of the view and may still exist while this controller is destroyed;
    // detaching it keeps it from calling back into a dead object.
    if (m_tableV) {
        m_tableV->setDataSource(nullptr);
        m_tableV->setDelegate(nullptr);
    }
}

void MakeSureViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    fillBackground(view(), Qt::white);
    setTitle(QStringLiteral("确认完成"));
    // The fetch goes out before the table exists; its callback reloads the table only if m_tableV
    // is set by then.
    requestData();
    initViews();
    createBottomView();
    // The stack gives the view its height when it shows it; the window's height until then.
    layoutViews(Window::screenSize().height());
}

void MakeSureViewController::initViews()
{
    auto* table = new TableView(TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("makeSureTable"));
    table->setTableFooterView(new QWidget);
    table->setDataSource(this);
    table->setDelegate(this);
    table->show();
    m_tableV = table;
}

void MakeSureViewController::createBottomView()
{
    QWidget* root = view();
    const int W = Window::screenSize().width();

    auto* line = new QWidget(root);
    fillBackground(line, Colors::systemLightGray);
    line->show();
    m_line = line;

    auto* bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("makeSureBar"));
    fillBackground(bar, Qt::white);
    bar->show();
    m_bottomBar = bar;

    // The count starts at x 57 and is W - 157 wide, so it ends 100 before the right edge, where
    // the button starts: on a 375-wide screen it is 218 wide and ends at 275.
    auto* count = Customkongjian::createLableWithFrame(QRectF(57, 17, W - 157, 15), countText(false), 14,
                                                       getColor(QStringLiteral("#222227")), 1, true, false, 0, bar);
    count->setObjectName(QStringLiteral("countTextLab"));
    count->setTextAlignment(Qt::AlignLeft);
    m_countTextLab = count;

    auto* button = new Button(Button::Kind::System, bar);
    button->setObjectName(QStringLiteral("makeSureButton"));
    button->setGeometry(W - 100, 0, 100, int(kBarHeight));
    button->setTitle(QStringLiteral("确认完成"));
    button->setBackgroundColor(Colors::accent);
    button->setTitleColor(Qt::white);
    button->setAction([this] { makeSureClick(); });
    button->show();
}

void MakeSureViewController::viewDidLayoutSubviews()
{
    BaseviewController::viewDidLayoutSubviews();
    // Lays the parts out again with the height the stack has now given the view.
    layoutViews(view()->height());
}

void MakeSureViewController::layoutViews(double V)
{
    // QPointer turns null once a part is destroyed, and this can run before createBottomView, so a
    // missing part skips layout.
    if (!m_tableV || !m_line || !m_bottomBar)
        return;
    const double W = Window::screenSize().width();
    // 50.5 is the 50-high bar plus the half-point line above it: with V = 667 the table ends at
    // 616.5, the line fills 616.5 to 617 and the bar starts at 617.
    m_tableV->setGeometry(QRectF(0, 0, W, V - 50.5).toRect());
    // toAlignedRect widens the half-point line to the whole pixels that hold it, so it stays at
    // least one pixel high.
    m_line->setGeometry(QRectF(0, V - 50.5, W, 0.5).toAlignedRect());
    m_bottomBar->setGeometry(QRectF(0, V - kBarHeight, W, kBarHeight).toRect());
}

// ---- The missions in progress

void MakeSureViewController::requestData()
{
    QVariantMap params{{QStringLiteral("user_id"), m_user_id}};
    params.insert(ApiRequest::sessionParams());
    // shared_from_this needs the controller to be owned by a shared_ptr; the copy in each callback
    // keeps it alive until the answer comes.
    auto self = std::static_pointer_cast<MakeSureViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/get_now_doing"), params,
        [self](const QJsonObject& answer) {
            // An answer without "status" leaves the list and the table as they were.
            if (!answer.contains(QLatin1String("status")))
                return;
            // Any answer that has "status" replaces the whole list with the mapped "data",
            // whatever the status says. m_selectedArray is kept, so the chosen row number now
            // points into the new list.
            self->m_dataMutArray = ModelMapper::list<MakeSureTagertsModel>(answer.value(QLatin1String("data")));
            if (self->m_tableV)
                self->m_tableV->reloadData();
        },
        [self](const HttpError&) {
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), kToastSeconds);
        });
}

std::optional<int> MakeSureViewController::selectedRow() const
{
    if (m_selectedArray.isEmpty())
        return std::nullopt;
    // Repeated taps are all kept, so the selection is simply the last entry, even if it repeats an
    // earlier one.
    return m_selectedArray.last();
}

int MakeSureViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_dataMutArray.size());
}

double MakeSureViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // QList::value gives a default-constructed record for a row outside the list instead of
    // indexing past its end.
    return MakeSureCell::heightForModel(m_dataMutArray.value(indexPath.row));
}

TableViewCell* MakeSureViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A recycled cell of another class casts to null and is replaced by a new MakeSureCell.
    auto* cell = dynamic_cast<MakeSureCell*>(tableView.dequeueReusableCell(MakeSureCell::kReuseIdentifier));
    if (!cell)
        cell = new MakeSureCell;
    cell->cellWithModel(m_dataMutArray.value(indexPath.row));
    // An empty optional never equals a row, so no row is ticked before the first tap. Reused cells
    // get their tick back here while scrolling.
    cell->setChosen(selectedRow() == indexPath.row);
    return cell;
}

void MakeSureViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Each tap is appended, so the list grows with every tap; only its end is read.
    m_selectedArray.append(indexPath.row);
    // Only the cells on screen are changed here; rows scrolled in later take their tick from
    // cellForRowAtIndexPath.
    for (TableViewCell* visible : tableView.visibleCells()) {
        auto* cell = dynamic_cast<MakeSureCell*>(visible);
        const auto path = tableView.indexPathForCell(visible);
        if (cell && path)
            cell->setChosen(path->row == indexPath.row);
    }
    if (m_countTextLab)
        m_countTextLab->setText(countText(true));
}

// ---- Confirming

std::optional<MakeSureViewController::Confirmation>
MakeSureViewController::confirmationFor(const MakeSureTagertsModel& record, const QString& userId)
{
    // The type is compared exactly. "sigle" sends the mission id with the partner as
    // taker_user_id; "multi" also sends the record's ID and names the partner user_id.
    if (record.type == QLatin1String("sigle")) {
        return Confirmation{QStringLiteral("v3/vkt/api/confirm_single_mission"),
                            {{QStringLiteral("mission_id"), record.mission_id}, {QStringLiteral("taker_user_id"), userId}}};
    }
    if (record.type == QLatin1String("multi")) {
        return Confirmation{QStringLiteral("v3/vkt/api/confirm_multi_mission_user"),
                            {{QStringLiteral("id"), record.ID},
                             {QStringLiteral("mission_id"), record.mission_id},
                             {QStringLiteral("user_id"), userId}}};
    }
    return std::nullopt;
}

void MakeSureViewController::makeSureClick()
{
    // While a confirmation is out, a press only logs.
    if (m_confirming) {
        qCInfo(lcMakeSure) << "a confirmation is being answered; no other is sent";
        return;
    }
    const auto row = selectedRow();
    // The row is checked against the current list, which a later fetch may have shortened; a row
    // outside it is treated like no choice.
    if (!row || *row < 0 || *row >= m_dataMutArray.size()) {
        Toast::showText(view(), kNothingChosenText, kToastSeconds);
        return;
    }
    finishTask(m_dataMutArray.at(*row));
}

void MakeSureViewController::finishTask(const MakeSureTagertsModel& record)
{
    auto confirmation = confirmationFor(record, m_user_id);
    // m_confirming is set only after a confirmation exists, so a record of unknown type leaves the
    // button usable.
    if (!confirmation) {
        qCInfo(lcMakeSure) << "a mission of an unknown kind has no confirmation";
        return;
    }
    m_confirming = true;
    // The session parameters are added here, so confirmationFor depends only on its arguments.
    confirmation->params.insert(ApiRequest::sessionParams());
    auto self = std::static_pointer_cast<MakeSureViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), confirmation->path, confirmation->params,
        [self](const QJsonObject& answer) {
            // Cleared first in both callbacks, so the button works again whatever the answer is.
            self->m_confirming = false;
            if (!answer.contains(QLatin1String("status")))
                return;
            // reloadData redraws from m_dataMutArray as it stands; the list is not fetched again
            // after a confirmation.
            if (self->m_tableV)
                self->m_tableV->reloadData();
            // The server's message is shown whether the status reports success or not.
            Toast::showText(self->view(), ApiResponse::message(answer), kToastSeconds);
        },
        [self](const HttpError&) {
            self->m_confirming = false;
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), kToastSeconds);
        });
}
