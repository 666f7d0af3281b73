/*
 * Confirms takers' finished work: the table lists the takers, a tap on an unfinished one ticks or
 * unticks it, and "选中完成" sends every ticked taker in one request. Ticks live in two parallel
 * lists, record ids and user ids at the same index, which didSelectRowAtIndexPath and unselect
 * always change together. The bar's label shows how many takers the last load brought, or 0 when
 * it was refused. After an accepted confirmation the sent ticks are dropped and the takers are
 * loaded again.
 */
#include "missions/SUREViewController.h"

#include "missions/SURETableViewCell.h"
#include "platform/ui/Background.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"

#include <algorithm>

void SUREViewController::viewDidLoad()
{
    TakersViewController::viewDidLoad();
    fillBackground(view(), Qt::white);
    const QSize screen = Window::screenSize();
    const int W = screen.width();
    const int H = screen.height();

    // The table ends where the bar, kBarHeight high, begins at the bottom of the screen.
    createTable(H - kBarHeight);

    QWidget* bar = colouredView(view(), QRectF(0, H - kBarHeight, W, kBarHeight), Qt::white);
    m_lable = Customkongjian::createLableWithFrame(QRectF(0, 0, W - 80, kBarHeight), QString(), 15, Qt::black, 1, false,
                                                   false, 0, bar);
    m_lable->setObjectName(QStringLiteral("takerCount"));
    m_lable->setTextAlignment(Qt::AlignCenter);
    // The button takes the right 80 points of the bar, the count label the rest.
    Button* sure = Customkongjian::createButtonWithFrame(QRectF(W - 80, 0, 80, kBarHeight), [this](Button*) { SURE(); },
                                                         100, QString(), QStringLiteral("选中完成"), 15, false, false, 0,
                                                         bar);
    sure->setBackgroundColor(Colors::accent);
    sure->setTitleColor(Qt::white);
}

void SUREViewController::takersLoaded()
{
    m_lable->setText(QStringLiteral("共%1人抢单").arg(datasource().size()));
}

void SUREViewController::takersRefused()
{
    m_lable->setText(QStringLiteral("共0人抢单"));
}

TableViewCell* SUREViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Only an unfinished taker's tick is set here, from whether its id is among the ticked ones.
    auto* cell = takerCell<SURETableViewCell>(tableView, indexPath.row);
    const SUREModel& model = cell->model();
    if (model.isUnfinished())
        cell->select(m_choosedArrID.contains(model.id));
    return cell;
}

void SUREViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (indexPath.row >= datasource().size())
        return;
    const SUREModel& model = datasource().at(indexPath.row);
    if (!model.isUnfinished())
        return;
    // A tap toggles: with ticked ids ["7", "9"] and user ids ["u7", "u9"], tapping taker "7" finds
    // it at 0 and removes index 0 from both, leaving ["9"] and ["u9"]; an unticked taker is
    // appended to both.
    const qsizetype at = m_choosedArrID.indexOf(model.id);
    if (at >= 0) {
        m_choosedArrID.removeAt(at);
        m_chossgrab_id.removeAt(at);
    } else {
        m_choosedArrID.append(model.id);
        m_chossgrab_id.append(model.grab_user_id);
    }
    // The cell, when the table hands one back, is redrawn; at < 0 means the taker was just ticked.
    if (auto* cell = dynamic_cast<SURETableViewCell*>(tableView.cellForRowAtIndexPath(indexPath)))
        cell->select(at < 0);
}

void SUREViewController::SURE()
{
    const auto& takers = datasource();
    // Nothing to confirm when every taker is finished or there are none, and no second request
    // while one is out.
    if (std::none_of(takers.begin(), takers.end(), [](const SUREModel& m) { return m.isUnfinished(); }))
        return;
    if (isSubmitting())
        return;
    if (m_choosedArrID.isEmpty()) {
        showMessage(QStringLiteral("请选择用户"));
        return;
    }
    // The ids as sent; on success exactly these are unticked.
    const QStringList ids = m_choosedArrID;
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("id"), joined(ids));
    params.insert(QStringLiteral("grab_user_id"), joined(m_chossgrab_id));
    params.insert(QStringLiteral("mission_id"), mission_id());
    submit(QStringLiteral("v3/vkt/api/confirm_multi_mission_user"), params,
           [this, ids](const QJsonObject& answer) {
               if (ApiResponse::isSuccess(answer)) {
                   // Takers ticked while the confirmation was under way stay ticked.
                   unselect(ids);
                   loadDATA();
                   if (tableview())
                       tableview()->reloadData();
               }
               return ApiResponse::message(answer);
           },
           {});
}

void SUREViewController::unselect(const QStringList& ids)
{
    for (const QString& id : ids) {
        const qsizetype at = m_choosedArrID.indexOf(id);
        if (at >= 0) {
            m_choosedArrID.removeAt(at);
            m_chossgrab_id.removeAt(at);
        }
    }
}
