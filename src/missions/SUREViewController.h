#pragma once

#include "missions/TakersViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <QStringList>

// The confirmation of takers' finished work ("确认完成"): the enterprise ticks unfinished
// takers and confirms them in one request; the count of takers shows beside "选中完成".
class SUREViewController : public TakersViewController {
public:
    SUREViewController() = default;

    // The ticked takers, in the order they were ticked: record ids and, at the same places,
    // the takers' user ids.
    const QStringList& choosedArrID() const { return m_choosedArrID; }
    const QStringList& chossgrab_id() const { return m_chossgrab_id; }
    Label* lable() const { return m_lable.data(); }

    // "选中完成".
    void SURE();

protected:
    void viewDidLoad() override;
    void takersLoaded() override;
    void takersRefused() override;

    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void unselect(const QStringList& ids);

    QStringList m_choosedArrID;
    QStringList m_chossgrab_id;
    QPointer<Label> m_lable;
};
