#pragma once

#include "missions/HelpOtherTableView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

// The management tab: the enterprise's own missions, single-taker or multi-taker (the
// segmented control in the navigation bar), by state (the title strip and the pager):
// waiting to be taken (status 0), in progress (1) and completed (3). Each state page is a
// paged list with pull-down refresh and load-more; its rows delete a mission, continue its
// payment or confirm that its taker's work is done, and open the mission's detail.
class TaskManageViewController : public BaseviewController {
public:
    static constexpr int kStatuses[] = {0, 1, 3};
    static constexpr const char* kTitles[] = {"等待抢单", "进行中", "已完成"};

    // The list request of a kind (0 single-taker, 1 multi-taker): its path and parameters.
    static QString listPath(int kind);
    static QVariantMap listParams(int page, int status);
    // The column of a status on the strip and the pager (status 3 in the third).
    static int columnOf(int status);

    TaskManageViewController() = default;

    int wanted_or_can() const { return m_wanted_or_can; }
    int currentIndex() const { return m_currentIndex; }
    SegmentedControl* segment() const { return m_segment; }
    ScrollView* smallScrollView() const { return m_smallScrollView; }
    ScrollView* bigScrollView() const { return m_bigScrollView; }
    QWidget* indicator() const { return m_indicator; }
    // The page of a status (0, 1 or 3); none for another number.
    HelpOtherTableView* tableOf(int status) const;

    void viewWillAppear(bool animated) override;

    // The segmented control changed: the other kind's pages.
    void seg(int selectedIndex);
    // A title of the strip was tapped.
    void btnClick(int status);
    // Makes a status the current one; 2 and numbers above 3 are ignored.
    void setCurrentIndex(int status);

    // The list's refresh and load-more, for one page.
    void loadNewData(HelpOtherTableView* table);
    void loadMoreData(HelpOtherTableView* table);

protected:
    void viewDidLoad() override;

private:
    void createSegementControl();
    void creatUI();
    void createTableview(int status);
    bool isAtTop(const HelpOtherTableView* table) const;
    // Starts the page's pull-down refresh (nothing when it is busy already).
    void beginRefresh(HelpOtherTableView* table);
    void pagerCameToRest();

    void refreshAnswered(HelpOtherTableView* table, quint64 generation, int kind, const QJsonObject& answer);
    void refreshFailed(HelpOtherTableView* table, quint64 generation);
    void moreAnswered(HelpOtherTableView* table, quint64 generation, int kind, int page, const QJsonObject& answer);
    void moreFailed(HelpOtherTableView* table, quint64 generation);

    // The row buttons of a page.
    void dback(HelpOtherTableView* table, const QString& missionId);
    void sback(HelpOtherTableView* table, const QString& missionId, const std::optional<QString>& takerUserId);
    void gback(const QString& missionId, const QString& money, const QString& batchId);
    void delect(HelpOtherTableView* table, const QString& missionId);
    void DANSUREmission_id(HelpOtherTableView* table, const QString& missionId, const QString& takerUserId);
    void push(std::shared_ptr<ViewController> screen);
    using PageAction = std::function<void(TaskManageViewController& screen, HelpOtherTableView* table)>;
    // The alert "确定" with the message; its "确定" acts on the page while both are there.
    void ask(const QString& message, HelpOtherTableView* table, PageAction confirmed);
    // A delete or a confirmation: one at a time, behind the loading overlay.
    void submit(const QString& path, const QVariantMap& params,
                std::function<void(TaskManageViewController& screen, const QJsonObject& answer)> answered,
                std::function<void(TaskManageViewController& screen)> failed);

    // A toast over the page on show, `yOffset` from its centre.
    void toastOverList(const QString& text, int yOffset);
    // Whether the page is the one on show (its status the current one).
    bool isOnShow(const HelpOtherTableView* table) const;
    // A page's own refusal or failure: over it, and only while it is on show.
    void toastOverPage(const HelpOtherTableView* table, const QString& text, int yOffset);

    int m_wanted_or_can = 0;
    int m_currentIndex = 0;
    // A delete or a confirmation of this screen is under way.
    bool m_submitting = false;

    QPointer<SegmentedControl> m_segment;
    QPointer<ScrollView> m_smallScrollView;
    QPointer<ScrollView> m_bigScrollView;
    QPointer<QWidget> m_indicator;
    QList<QPointer<Button>> m_titleButtons;
    QList<QPointer<HelpOtherTableView>> m_tables;
};
