/*
 * Lays out the removal screen on top of the takers list and keeps the ids of the ticked takers. A
 * bottom bar carries the select-all, delete-mission and remove-takers buttons, and every button
 * goes through SURE by its tag. Ticks live in m_choosedArr and are reapplied to each cell as it is
 * drawn, and is_all and the select-all title are worked out again after each change. Removing
 * takers or the whole mission goes through submit; an answer either refreshes the list or leaves
 * the screen.
 */
#include "missions/DelectViewController.h"

#include "missions/DelectTableViewCell.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"

#include <algorithm>

void DelectViewController::viewDidLoad()
{
    TakersViewController::viewDidLoad();
    setTitle(QStringLiteral("删除任务"));
    const QSize screen = Window::screenSize();
    const double W = screen.width();
    const double H = screen.height();

    // The table stops 50.5 above the bottom, and a 0.5-high line sits on that edge just above the
    // bar.
    createTable(H - 50.5);
    colouredView(view(), QRectF(0, H - 50.5, W, 0.5), Colors::greyText);

    QWidget* bar = colouredView(view(), QRectF(0, H - kBarHeight, W, kBarHeight), Qt::white);
    const auto dispatch = [this](Button* sender) { SURE(sender->tag()); };

    auto* all = new Button(Button::Kind::Custom, bar);
    // On a 375-wide screen the bar splits as follows: select-all 0–174.5, delete mission
    // 174.5–274.5, separator 274.5–275, remove takers 275–375.
    all->setGeometry(QRectF(0, 0, W - 200.5, kBarHeight).toRect());
    all->setTitle(QStringLiteral("全选"));
    all->setTitleColor(Colors::greyText);
    all->setTitleFont(systemFont(15));
    all->setTag(kSelectAllTag);
    all->setAction(dispatch);
    all->show();
    m_all = all;

    const auto barButton = [&](const QRectF& frame, int tag, const QString& title, const char* name) {
        Button* button = Customkongjian::createButtonWithFrame(frame, dispatch, tag, QString(), title, 15, false, false,
                                                               0, bar);
        button->setObjectName(QLatin1String(name));
        button->setBackgroundColor(Colors::accent);
        button->setTitleColor(Qt::white);
    };
    barButton(QRectF(W - 200.5, 0, 100, kBarHeight), kDeleteMissionTag, QStringLiteral("删除任务"), "deleteMission");
    colouredView(bar, QRectF(W - 100.5, 0, 0.5, kBarHeight), Colors::greyText);
    barButton(QRectF(W - 100, 0, 100, kBarHeight), kRemoveTakersTag, QStringLiteral("删除选中用户"), "removeTakers");
}

TableViewCell* DelectViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto* cell = takerCell<DelectTableViewCell>(tableView, indexPath.row);
    // The tick comes from the id list and not from the recycled cell, so a reused cell never shows
    // another taker's state.
    cell->selsect(m_choosedArr.contains(cell->model().id));
    return cell;
}

void DelectViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Rows past the data are ignored. A row scrolled out of sight has no cell, so only the id list
    // changes for it.
    if (indexPath.row >= datasource().size())
        return;
    const QString id = datasource().at(indexPath.row).id;
    const bool ticked = !m_choosedArr.contains(id);
    if (ticked)
        m_choosedArr.append(id);
    else
        m_choosedArr.removeAll(id);
    if (auto* cell = dynamic_cast<DelectTableViewCell*>(tableView.cellForRowAtIndexPath(indexPath)))
        cell->selsect(ticked);
    // Worked out again over all rows. For example, ticking the last unticked taker of three sets
    // is_all and switches the button to its other title.
    setAll(holdsEveryTaker());
}

bool DelectViewController::holdsEveryTaker() const
{
    const auto& takers = datasource();
    // An empty list never counts as all ticked, so the button keeps its select-all title.
    return !takers.isEmpty() && std::all_of(takers.begin(), takers.end(), [this](const SUREModel& m) {
        return m_choosedArr.contains(m.id);
    });
}

void DelectViewController::setAll(bool all)
{
    m_is_all = all;
    if (m_all)
        m_all->setTitle(all ? QStringLiteral("全不选") : QStringLiteral("全选"));
}

void DelectViewController::SURE(int tag)
{
    if (tag == kSelectAllTag)
        selectAll();
    else if (tag == kRemoveTakersTag)
        delectPeople();
    else if (tag == kDeleteMissionTag)
        delect();
}

void DelectViewController::selectAll()
{
    if (m_is_all) {
        m_choosedArr.clear();
        setAll(false);
    } else {
        m_choosedArr.clear();
        // The contains check keeps a taker that is listed twice from being stored twice.
        for (const SUREModel& taker : datasource())
            if (!m_choosedArr.contains(taker.id))
                m_choosedArr.append(taker.id);
        setAll(true);
    }
    // Redraws every visible tick from the new list.
    if (tableview())
        tableview()->reloadData();
}

void DelectViewController::delectPeople()
{
    // This is a copy of the ids as sent. When nothing is ticked, the request goes out without an
    // id parameter.
    const QStringList ids = m_choosedArr;
    QVariantMap params = ApiRequest::sessionParams();
    if (!ids.isEmpty())
        params.insert(QStringLiteral("id"), joined(ids));
    submit(QStringLiteral("v3/vkt/api/delete_multi_mission_grab_user"), params, {}, [this, ids](bool answered) {
        if (!answered)
            return;
        // Takers ticked while the removal was under way stay ticked; the ones sent go.
        for (const QString& id : ids)
            m_choosedArr.removeAll(id);
        setAll(false);
        // The list is emptied and redrawn before loadDATA fetches it again.
        setDatasource({});
        if (tableview())
            tableview()->reloadData();
        loadDATA();
    });
}

void DelectViewController::delect()
{
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("mission_id"), mission_id());
    submit(QStringLiteral("v3/vkt/api/delete_mission"), params, {}, [this](bool answered) {
        // Back to the list only from the top of the stack: not over a screen opened since.
        if (answered)
            popIfOnTop();
    });
}
