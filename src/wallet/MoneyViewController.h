#pragma once

#include "models/wallet/MoneyModel.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "wallet/TaskBaseViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

// The wallet: the balance on a yellow header with "提现" and "充值", and the ledger below in two
// lists, income ("收入明细", code "0") and spending ("支出明细", code "1"), each paged. Every
// appearance reloads the balance and the first page of the list shown.
//
// Answers land only in the list that asked: every first-page load and every switch of list
// starts a new generation, and an answer of an older one only ends the control it started. A
// load-more waits for no first page: while one is pending it ends at once. The page counter
// advances only when a page arrives, so a failed page is asked for again.
class MoneyViewController : public TaskBaseViewController, private TableViewDataSource, private TableViewDelegate {
public:
    MoneyViewController();
    ~MoneyViewController() override;

    // Set by the enterprise centre before the push: its balance text. Kept, not used.
    QString mo() const { return m_mo; }
    void setMo(const QString& mo) { m_mo = mo; }
    // The balance with two decimals, as last loaded; handed to the withdrawal screen.
    QString money() const { return m_money; }
    AttributedLabel* YELable() const { return m_YELable.data(); }
    QList<Button*> btnArray() const;
    const QList<MoneyModel>& datasource() const { return m_datasource; }

    void viewWillAppear(bool animated) override;

    void createTableview() override;
    void loadNewData() override;
    void loadMoreData() override;
    QString url() const override;

    // The balance.
    void loadData();
    // The list buttons.
    void xuanshangOrIcan(Button* button);
    // "提现" (tag 100) and "充值" (tag 101).
    void btn(Button* button);
    // "设置".
    void riaght();

protected:
    void viewDidLoad() override;

private:
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void buildHeader();
    void buildListBar();
    // The table shows what the list holds now.
    void redraw();
    void showOverTable(const QString& text);
    QString urlForPage(int page) const;

    QString m_mo;
    QString m_money;
    QPointer<AttributedLabel> m_YELable;
    QList<QPointer<Button>> m_btnArray;
    QPointer<QWidget> m_underline;
    QList<MoneyModel> m_datasource;
    // What the table drew last: rows the list no longer holds are never read.
    QList<MoneyModel> m_shown;
    int m_generation = 0;
    bool m_firstPagePending = false;
    // The load-more whose answer may end the footer; 0 for none.
    int m_loadMoreTicket = 0;
    int m_tickets = 0;
};
