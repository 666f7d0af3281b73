#pragma once

#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QPointer>
#include <QString>

// The paged list base: a table with the pull-down refresh header and the load-more footer. The
// subclass builds the table (createTableview), loads the first page and the next ones, and says
// which list shows (`code`). `page` is the number of the page last asked for, 0 the first.
class TaskBaseViewController : public BaseviewController {
public:
    ~TaskBaseViewController() override;

    TableView* tableview() const { return m_tableview.data(); }
    void setTableview(TableView* table) { m_tableview = table; }
    int page() const { return m_page; }
    QString code() const { return m_code; }

    virtual void createTableview() = 0;
    // The first page: page 0.
    virtual void loadNewData() { m_page = 0; }
    // The next page.
    virtual void loadMoreData() { ++m_page; }
    // The signed request URL of the current page; none here.
    virtual QString url() const { return QString(); }

protected:
    void viewDidLoad() override;
    // Installs the refresh header and the load-more footer on the table.
    void creatHeaderandFood();

    int m_page = 0;
    QString m_code;

private:
    QPointer<TableView> m_tableview;
};
