#pragma once

#include "models/missions/DANModel.h"
#include "models/missions/DOUModel.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ViewController;

// The list of one state page of the management tab: the missions of one status, of the kind
// the list was last given. It is its own data source and delegate; a row tap opens the
// mission's detail on its screen's stack, and the row buttons call back to the screen with
// what the record holds.
//
// Each page keeps its own list, kind and page counter, and numbers its requests: an answer is
// for the page that asked, and only while no newer request of the page (or change of kind)
// has replaced it.
class HelpOtherTableView : public TableView, private TableViewDataSource, private TableViewDelegate {
public:
    // The records of one kind: single-taker (`wanted_or_can` 0) or multi-taker (1).
    using Records = std::variant<QList<DANModel>, QList<DOUModel>>;

    static constexpr double kCellHeight = 146.5;

    // A table of the page of `status` (0, 1 or 3), made for the screen `viewController`.
    HelpOtherTableView(int status, std::weak_ptr<ViewController> viewController, QWidget* parent = nullptr);
    ~HelpOtherTableView() override;

    using TableView::cellForRowAtIndexPath;

    int topy() const { return m_topy; }
    int wanted_or_can() const { return static_cast<int>(m_list.index()); }
    const Records& getTaskArry() const { return m_list; }
    int count() const;
    // The records of a kind read from a "data" array.
    static Records records(int kind, const QJsonValue& data);

    // Gives the table its list (the kind comes with it) and redraws.
    void setList(Records list);
    // Adds rows of the table's own kind at the end; rows of another kind are not taken.
    bool append(const Records& more);
    // Takes every row of the mission out of the list, wherever they stand now; false when it is
    // not there.
    bool removeMission(const QString& missionId);
    // The mission id of a row.
    QString missionIdAt(int row) const;

    // Paging: the page that arrived last (0 after a refresh) and the number of the newest
    // request; a request is current while its number is the newest.
    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }
    quint64 startRequest() { return ++m_generation; }
    // Nothing asked before now is current any more.
    void supersedeRequests() { ++m_generation; }
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

    // The row buttons: delete (mission id, row), confirm completion (mission id, the single
    // taker's user id; none for a multi-taker row), continue payment (id, money, batch id).
    std::function<void(const QString& missionId, int row)> dback;
    std::function<void(const QString& missionId, const std::optional<QString>& takerUserId)> sback;
    std::function<void(const QString& missionId, const QString& money, const QString& batchId)> gback;

private:
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int m_topy;
    std::weak_ptr<ViewController> m_viewController;
    Records m_list;
    int m_page = 0;
    quint64 m_generation = 0;
};
