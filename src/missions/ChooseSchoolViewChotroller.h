#pragma once

#include "models/missions/SchoolModel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <utility>

struct HttpError;

// The target schools of a mission: the schools chosen so far as chips with delete badges, and
// a search mode that looks schools up by name while the user types; a tapped result is added.
// Whenever the screen is about to disappear it hands the chosen list to its callback. However
// long the list, only the rows of chips in sight of the chip area are made.
//
// One search request goes out per change of the text; answers may come in any order. Requests
// are numbered, and an outcome (answer or failure) older than the newest one already handled
// is dropped, so an earlier text's results never replace a later one's.
class ChooseSchoolViewChotroller : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    using NextBlock = std::function<void(const QList<SchoolModel>& schools)>;

    static constexpr double kChipAreaTop = 147;

    ChooseSchoolViewChotroller();
    ~ChooseSchoolViewChotroller() override;

    void setNextViewControllerBlock(NextBlock block) { m_nextViewControllerBlock = std::move(block); }
    // The schools to start with; set before the screen loads.
    void setMainArray(const QList<SchoolModel>& schools) { m_mainArray = schools; }
    const QList<SchoolModel>& mainArray() const { return m_mainArray; }
    const QList<SchoolModel>& searchArray() const { return m_searchArray; }

    ScrollView* mainView() const { return m_mainView.data(); }
    SearchBar* searchBar() const { return m_searchBar.data(); }
    TableView* searchTableView() const { return m_searchTableView.data(); }
    bool isSearching() const { return m_searching; }

    // The search button: covers the screen with the search field and the result list.
    void beginSearch();
    // The search field's cancel button: back to the chips.
    void endSearch();
    // Sends the search request for the whole text.
    void searchSchool(const QString& text);
    // A delete badge.
    void deleteSchool(int tag);
    // A tap on a result.
    void chooseResult(int row);

    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The frames of chip i and of its badge on a screen `width` wide.
    static QRectF chipFrame(int index, int width);
    static QRectF badgeFrame(int index, int width);
    // The height the chip area's content needs for n chips (before the area's own height counts).
    static double chipContentHeight(int count);

protected:
    void viewDidLoad() override;

private:
    // TableViewDataSource, TableViewDelegate (the result list).
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // Draws the chips of the rows in sight of the chip area, and no others.
    void drawChips();
    // The first and the last row of chips in sight (first > last when none).
    std::pair<int, int> rowsInSight() const;
    // Redraws the chips when other rows have come into sight.
    void chipsMayHaveMoved();
    // The chip area's content: its own size, or what `m_contentHeight` asks when that is more.
    void updateContentSize();
    // Whether the outcome of request `serial` is still news; marks it handled when it is.
    bool takeOutcome(int serial);
    void searchAnswered(int serial, const QJsonObject& answer);
    void searchFailed(int serial);

    NextBlock m_nextViewControllerBlock;
    QList<SchoolModel> m_mainArray;
    QList<SchoolModel> m_searchArray;
    QPointer<ScrollView> m_mainView;
    QPointer<SearchBar> m_searchBar;
    QPointer<TableView> m_searchTableView;
    bool m_searching = false;
    double m_contentHeight = 0;
    std::pair<int, int> m_drawnRows{0, -1};
    int m_lastSerial = 0;
    int m_newestHandled = 0;
};
