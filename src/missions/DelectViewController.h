#pragma once

#include "missions/TakersViewController.h"
#include "platform/ui/Button.h"

#include <QPointer>
#include <QStringList>

// The removal of takers ("删除任务"): the enterprise ticks takers (or all of them) and removes
// them from the mission, or deletes the whole mission and goes back to the list.
class DelectViewController : public TakersViewController {
public:
    static constexpr int kSelectAllTag = 100;
    static constexpr int kRemoveTakersTag = 101;
    static constexpr int kDeleteMissionTag = 102;

    DelectViewController() = default;

    // The ticked takers' record ids, in the order they were ticked.
    const QStringList& choosedArr() const { return m_choosedArr; }
    bool is_all() const { return m_is_all; }
    Button* all() const { return m_all.data(); }

    // The bottom bar's buttons, by tag: select all, remove the ticked takers, delete the
    // mission; other tags do nothing.
    void SURE(int tag);
    void delectPeople();
    void delect();

protected:
    void viewDidLoad() override;

    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void selectAll();
    // is_all follows the selection; the button's title follows is_all.
    void setAll(bool all);
    bool holdsEveryTaker() const;

    QStringList m_choosedArr;
    bool m_is_all = false;
    QPointer<Button> m_all;
};
