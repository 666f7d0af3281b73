/*
 * Shows one state page's missions as a table that is its own data source and delegate. The list is
 * a variant of single-taker or multi-taker records. setList replaces it, append takes only records
 * of the same kind, and removeMission drops a mission's rows. Each cell gets its record's data
 * plus three button closures that reach dback, sback and gback through a guarded pointer. A row
 * tap pushes the mission detail onto the owning screen's navigation stack.
 */
#include "missions/HelpOtherTableView.h"

#include "missions/ShowTableViewCell.h"
#include "platform/ui/Colors.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenRegistry.h"

#include <QPointer>

namespace {

const QString kCellId = QStringLiteral("cell");


}  // namespace

HelpOtherTableView::HelpOtherTableView(int status, std::weak_ptr<ViewController> viewController, QWidget* parent)
    : TableView(Style::Plain, parent)
    , m_topy(status)
    , m_viewController(std::move(viewController))
{
    setObjectName(QStringLiteral("missionList%1").arg(status));
    setBackgroundColor(Colors::pageBackground);
    setSeparatorStyle(SeparatorStyle::None);
    setTableFooterView(new QWidget);
    setRowHeight(kCellHeight);
    setDataSource(this);
    setDelegate(this);
}

// Detaches itself first, so the base table makes no more calls into this object while it is being
// destroyed.
HelpOtherTableView::~HelpOtherTableView()
{
    setDataSource(nullptr);
    setDelegate(nullptr);
}

HelpOtherTableView::Records HelpOtherTableView::records(int kind, const QJsonValue& data)
{
    // Kind 1 reads multi-taker records and any other kind reads single-taker ones, so the variant
    // index equals the kind for 0 and 1.
    if (kind == 1)
        return ModelMapper::list<DOUModel>(data);
    return ModelMapper::list<DANModel>(data);
}

int HelpOtherTableView::count() const
{
    return std::visit([](const auto& list) { return static_cast<int>(list.size()); }, m_list);
}

void HelpOtherTableView::setList(Records list)
{
    m_list = std::move(list);
    reloadData();
}

bool HelpOtherTableView::append(const Records& more)
{
    // The variant indices differ, for example a multi-taker page given single-taker rows. Nothing
    // is added and the caller gets false.
    if (more.index() != m_list.index())
        return false;
    std::visit([&more](auto& list) { list.append(std::get<std::decay_t<decltype(list)>>(more)); }, m_list);
    reloadData();
    return true;
}

bool HelpOtherTableView::removeMission(const QString& missionId)
{
    // Every row of the mission goes: a list may hold it twice (pages that overlapped).
    const bool removed = std::visit(
        [&missionId](auto& list) { return list.removeIf([&missionId](const auto& row) { return row.id == missionId; }) > 0; },
        m_list);
    if (removed)
        reloadData();
    return removed;
}

QString HelpOtherTableView::missionIdAt(int row) const
{
    // A row out of range, including a negative one, gives an empty id, which
    // didSelectRowAtIndexPath treats as nothing to open.
    return std::visit([row](const auto& list) { return row >= 0 && row < list.size() ? list.at(row).id : QString(); },
                      m_list);
}

int HelpOtherTableView::numberOfRowsInSection(TableView&, int)
{
    return count();
}

double HelpOtherTableView::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kCellHeight;
}

TableViewCell* HelpOtherTableView::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<ShowTableViewCell*>(dequeueReusableCell(kCellId));
    if (!cell)
        cell = new ShowTableViewCell(kCellId);
    const int row = indexPath.row;
    // A row past the list gets the recycled cell unchanged, with no new data and no new button
    // closures.
    if (row >= count())
        return cell;

    QPointer<HelpOtherTableView> table(this);
    const auto connect = [&](const auto& record, std::optional<QString> taker) {
        const QString id = record.id;
        // The closures hold a guarded table pointer and copy the values at configuration time. If
        // the table is gone or the callback is unset, a tap does nothing. The row passed to dback
        // is the row the cell was configured for.
        cell->delectback = [table, id, row] {
            if (table && table->dback)
                table->dback(id, row);
        };
        cell->goonback = [table, id, money = record.money, batch = record.batch_id] {
            if (table && table->gback)
                table->gback(id, money, batch);
        };
        cell->sureback = [table, id, taker] {
            if (table && table->sback)
                table->sback(id, taker);
        };
    };
    if (const auto* multi = std::get_if<QList<DOUModel>>(&m_list)) {
        cell->con(multi->at(row), m_topy);
        connect(multi->at(row), std::nullopt);
    } else {
        const DANModel& single = std::get<QList<DANModel>>(m_list).at(row);
        cell->config(single, m_topy);
        connect(single, single.taker_user_id);
    }
    return cell;
}

void HelpOtherTableView::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const QString id = missionIdAt(indexPath.row);
    const auto screen = m_viewController.lock();
    const auto stack = screen ? screen->navigationController() : nullptr;
    // Nothing is pushed when there is no id, the screen is no longer alive, or the screen is not
    // on a navigation stack.
    if (id.isEmpty() || !stack)
        return;
    auto detail = ScreenRegistry::create(QStringLiteral("Task_DetailsViewController"), {{QStringLiteral("mission_id"), id}});
    if (!detail)
        return;
    detail->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(detail, true);
}
