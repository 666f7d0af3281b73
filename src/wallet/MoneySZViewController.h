#pragma once

#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QPointer>

// The wallet settings: two rows, "修改支付密码" and "忘记支付密码", opening the payment-password
// screens. The tapped row stays highlighted when the user comes back.
class MoneySZViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    MoneySZViewController();
    ~MoneySZViewController() override;

    TableView* tableView() const { return m_tableView.data(); }

protected:
    void viewDidLoad() override;

private:
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    QPointer<TableView> m_tableView;
};
