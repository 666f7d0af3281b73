#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QJsonValue>
#include <QPointer>
#include <QRectF>

#include <memory>

class TimerHandle;

// The home tab: two pages side by side under the "发布" and "管理" titles of the navigation bar.
// The first lists the three mission kinds, each opening the type screen for its kind; the
// second shows three counters that are asked for again every time the screen is about to
// appear.
class HomePageViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    enum Tag { PublishTitle = 50, ManageTitle = 51, Mark = 101 };

    HomePageViewController();
    ~HomePageViewController() override;

    ScrollView* mainScrollerView() const { return m_mainScrollerView.data(); }
    Label* newadd() const { return m_newadd.data(); }
    Label* needconfirm() const { return m_needconfirm.data(); }
    Label* newmsg() const { return m_newmsg.data(); }
    // The white mark under the title of the page shown.
    QWidget* mark() const { return m_mark.data(); }
    TableView* kindTable() const { return m_kindTable.data(); }

    void viewWillAppear(bool animated) override;

    // Asks for the counters.
    void loadCounters();
    // "发布" and "管理".
    void showPublishPage();
    void showManagePage();
    // A swipe of the pages came to rest.
    void pagesCameToRest();
    // Opens the type screen for a kind.
    void openKind(int kind);

    // The mission kind a row of the kinds table opens: 1, 2 or 3.
    static int kindForSection(int section) { return section + 1; }
    // A counter's text: the value as the server sends it ("0" for none), two line breaks, the
    // caption.
    static QString counterText(const QJsonValue& value, const QString& caption);
    // Where the mark stands under "发布" (page 0) or "管理" (page 1) on a screen `width` wide.
    static QRectF markFrame(int page, int width, double height = 3);

protected:
    void viewDidLoad() override;

private:
    // TableViewDataSource, TableViewDelegate (the kinds).
    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView& tableView, int section) override;
    double heightForFooterInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void buildTitleView();
    void buildPages();
    void showCounters(const QJsonObject& answer);
    // Slides the mark to its place under the page's title.
    void moveMark(int page, double seconds);

    static constexpr double kTapMarkSeconds = 0.3;
    static constexpr double kRestMarkSeconds = 0.2;

    QPointer<ScrollView> m_mainScrollerView;
    QPointer<TableView> m_kindTable;
    QPointer<Label> m_newadd;
    QPointer<Label> m_needconfirm;
    QPointer<Label> m_newmsg;
    QPointer<QWidget> m_mark;
    std::shared_ptr<TimerHandle> m_markAnimation;
};
