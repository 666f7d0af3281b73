/*
 * Edits a list of chosen schools. The chips area shows each school as a chip with a delete badge,
 * drawn only for the rows in sight, and a search mode over the page finds schools on the server to
 * add. Each keystroke sends a numbered search, and only the newest outcome handled so far reaches
 * the result table. Choosing a result adds it unless its id is already listed, then leaves search
 * mode. When the page disappears, the list is handed to m_nextViewControllerBlock.
 */
#include "missions/ChooseSchoolViewChotroller.h"

#include "platform/core/ModelMapper.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

#include <QJsonValue>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

const char* const kSearchPath = "v3/vkt/api/search_school";
const char* const kCellIdentifier = "TableSampleIdentifier";
constexpr int kChipsPerRow = 3;
constexpr double kRowPitch = 60;
constexpr double kBadgeSide = 17.5;

int chipWidth(int width)
{
    // Three chips share the width: on a 375-wide screen each chip is 305 / 3 = 101 wide after
    // truncation.
    return static_cast<int>((width - 70) / 3.0);
}

}  // namespace

ChooseSchoolViewChotroller::ChooseSchoolViewChotroller() = default;

ChooseSchoolViewChotroller::~ChooseSchoolViewChotroller()
{
    if (m_searchTableView) {
        m_searchTableView->setDataSource(nullptr);
        m_searchTableView->setDelegate(nullptr);
    }
}

// ---- Frames

QRectF ChooseSchoolViewChotroller::chipFrame(int index, int width)
{
    const int w = chipWidth(width);
    // Chip 4 on that screen is row 1, column 1: (119 + 10, 60 + 21) = (129, 81), 101 by 25.
    return QRectF((w + 18) * (index % kChipsPerRow) + 10, kRowPitch * (index / kChipsPerRow) + 21, w, 25);
}

QRectF ChooseSchoolViewChotroller::badgeFrame(int index, int width)
{
    const QRectF chip = chipFrame(index, width);
    // The badge is centred on the chip's right edge and starts 9 above the chip. For chip 4 it is
    // (221.25, 72), which toAlignedRect later widens to 18 by 18.
    return QRectF(chip.right() - kBadgeSide / 2, kRowPitch * (index / kChipsPerRow) + 12, kBadgeSide, kBadgeSide);
}

double ChooseSchoolViewChotroller::chipContentHeight(int count)
{
    // This is one 60-point row more than the count of full rows: 2 schools give 60, and 3 or 4
    // give 120.
    return kRowPitch + kRowPitch * (count / kChipsPerRow);
}

// ---- Set-up

void ChooseSchoolViewChotroller::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    QWidget* root = view();
    const QSize screen = Window::screenSize();
    const int W = screen.width();
    const int H = screen.height();

    setTitle(QStringLiteral("选择学校"));
    auto save = BarButtonItem::withTitle(QStringLiteral("保存"), BarButtonItem::Style::Plain,
                                         [this] { backBarButtonPressed(); });
    save->setTintColor(Qt::black);
    save->setFont(systemFont(14));
    navigationItem().setRightItem(save);

    auto* searchButton = new Button(Button::Kind::Custom, root);
    searchButton->setObjectName(QStringLiteral("schoolSearchButton"));
    searchButton->setGeometry(13, 70, W - 26, 35);
    searchButton->setBackgroundColor(Qt::white);
    searchButton->setCornerRadius(3);
    searchButton->setBorder(0.5, getColor(QStringLiteral("#e2e2e2")));
    searchButton->setImage(Images::named(QStringLiteral("search")));
    searchButton->setAction([this] { beginSearch(); });

    auto* caption = new Label(QStringLiteral("已选择的学校"), root);
    caption->setGeometry(13, 122, W - 26, 20);
    caption->setFont(systemFont(14));
    caption->setTextColor(getColor(QStringLiteral("#222227")));

    auto* area = new ScrollView(root);
    area->setObjectName(QStringLiteral("schoolChips"));
    // The chips area starts at kChipAreaTop and first takes the rest of the screen;
    // viewDidLayoutSubviews later resizes it to fit the view.
    area->setGeometry(0, static_cast<int>(kChipAreaTop), W, H - static_cast<int>(kChipAreaTop));
    area->setBackgroundColor(Qt::white);
    m_mainView = area;
    // Scrolling redraws the chips only when the set of rows in sight changes.
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, area, [this] { chipsMayHaveMoved(); });
    // A preset list may need more room than the area has.
    m_contentHeight = m_mainArray.isEmpty() ? 0 : chipContentHeight(static_cast<int>(m_mainArray.size()));
    updateContentSize();
    drawChips();
}

void ChooseSchoolViewChotroller::viewDidLayoutSubviews()
{
    BaseviewController::viewDidLayoutSubviews();
    // The area reaches the bottom of the screen, where the view ends, so that its last rows
    // can be scrolled into sight.
    if (m_mainView) {
        const int W = view()->width();
        m_mainView->setGeometry(0, static_cast<int>(kChipAreaTop), W,
                                std::max(0, view()->height() - static_cast<int>(kChipAreaTop)));
        updateContentSize();
        // A new height can bring other rows into sight.
        chipsMayHaveMoved();
    }
}

void ChooseSchoolViewChotroller::updateContentSize()
{
    if (!m_mainView)
        return;
    // The content is never shorter than the area itself.
    const double height = std::max(m_contentHeight, static_cast<double>(m_mainView->height()));
    m_mainView->setContentSize(QSize(m_mainView->width(), static_cast<int>(std::ceil(height))));
}

// ---- Chips

std::pair<int, int> ChooseSchoolViewChotroller::rowsInSight() const
{
    if (!m_mainView)
        return {0, -1};
    // A row reaches from its badges' top (12) to its chips' bottom (46).
    const double top = m_mainView->contentOffset().y();
    const double bottom = top + m_mainView->height();
    // The first row is the lowest one whose chips end below the top. With offset 100 and height
    // 500, first is floor(54 / 60) + 1 = 1 and last is floor(588 / 60) = 9; at offset 0, first is
    // 0.
    const int first = std::max(0, static_cast<int>(std::floor((top - 46) / kRowPitch)) + 1);
    const int last = static_cast<int>(std::floor((bottom - 12) / kRowPitch));
    return {first, last};
}

void ChooseSchoolViewChotroller::chipsMayHaveMoved()
{
    if (rowsInSight() != m_drawnRows)
        drawChips();
}

void ChooseSchoolViewChotroller::drawChips()
{
    if (!m_mainView)
        return;
    QWidget* content = m_mainView->contentView();
    // Every chip and badge is rebuilt. Hiding them at once keeps them out of sight until their
    // deferred deletion.
    for (QWidget* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    const int W = Window::screenSize().width();
    const QColor chipText = getColor(QStringLiteral("#222227"));
    const QPixmap chipBackground = QPixmap::fromImage(imageWithColor(getColor(QStringLiteral("#f0f0f0"))));
    const QPixmap badgeImage = Images::named(QStringLiteral("delete2"));
    // Only the rows in sight have chips; scrolling draws the rows that come into sight.
    m_drawnRows = rowsInSight();
    const int first = m_drawnRows.first * kChipsPerRow;
    // The end is clamped to the list size and worked out in 64 bits; a first index past the list
    // draws nothing.
    const int end = static_cast<int>(std::min<qint64>(m_mainArray.size(), (qint64(m_drawnRows.second) + 1) * kChipsPerRow));
    for (int i = first; i < end; ++i) {
        auto* chip = new Button(Button::Kind::Custom, content);
        chip->setObjectName(QStringLiteral("schoolChip"));
        chip->setGeometry(chipFrame(i, W).toRect());
        // The chip ignores the mouse so presses pass through it; only the badge acts.
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        chip->setTitle(m_mainArray.at(i).sh_school);
        chip->setTitleFont(systemFont(12));
        chip->setTitleColor(chipText);
        chip->setBackgroundImage(chipBackground);
        chip->setCornerRadius(4);
        chip->setClipsToBounds(true);
        chip->show();

        auto* badge = new Button(Button::Kind::Custom, content);
        badge->setObjectName(QStringLiteral("schoolChipDelete"));
        badge->setGeometry(badgeFrame(i, W).toAlignedRect());
        badge->setBackgroundImage(badgeImage);
        // The tag is the school's index at drawing time. Every removal redraws, so the tags stay
        // in step with the list.
        badge->setTag(i);
        badge->setAction([this](Button* tapped) { deleteSchool(tapped->tag()); });
        badge->show();
    }
}

void ChooseSchoolViewChotroller::deleteSchool(int tag)
{
    // Tags outside the list are ignored.
    if (tag < 0 || tag >= m_mainArray.size())
        return;
    m_mainArray.removeAt(tag);
    // The content size stays as it was.
    drawChips();
}

// ---- Search mode

void ChooseSchoolViewChotroller::beginSearch()
{
    QWidget* root = view();
    const QSize screen = Window::screenSize();
    const int W = screen.width();
    const int H = screen.height();
    // Search mode covers the page with its own bar, so the stack's bar is hidden.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true);

    // The search bar and the result table are made on the first search and reused after that;
    // their frames are set again each time.
    if (!m_searchBar) {
        auto* bar = new SearchBar(root);
        bar->setObjectName(QStringLiteral("schoolSearchBar"));
        bar->setShowsCancelButton(true);
        bar->setPlaceholder(QStringLiteral("请输入学校"));
        SearchBar::Delegate delegate;
        delegate.textDidChange = [this](SearchBar*, const QString& text) { searchSchool(text); };
        delegate.cancelButtonClicked = [this](SearchBar*) { endSearch(); };
        bar->setDelegate(std::move(delegate));
        m_searchBar = bar;
    }
    m_searchBar->setGeometry(0, 20, W, 41);

    if (!m_searchTableView) {
        auto* table = new TableView(TableView::Style::Plain, root);
        table->setObjectName(QStringLiteral("schoolResults"));
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setRowHeight(50);
        table->setDataSource(this);
        table->setDelegate(this);
        m_searchTableView = table;
    }
    m_searchTableView->setGeometry(0, 61, W, H - 61);

    m_searching = true;
    // Each search starts from an empty field.
    m_searchBar->setText(QString());
    m_searchBar->show();
    m_searchBar->raise();
    m_searchTableView->show();
    m_searchTableView->raise();
}

void ChooseSchoolViewChotroller::endSearch()
{
    m_searching = false;
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
    if (m_searchBar) {
        // Resigning the field puts the keyboard away before the bar hides. The results stay until
        // new ones replace them.
        m_searchBar->textField()->resignFirstResponder();
        m_searchBar->hide();
    }
    if (m_searchTableView)
        m_searchTableView->hide();
}

void ChooseSchoolViewChotroller::searchSchool(const QString& text)
{
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("school"), text);
    // Serials rise with each request, and the answer or failure carries the serial it was sent
    // with.
    const int serial = ++m_lastSerial;
    auto self = std::static_pointer_cast<ChooseSchoolViewChotroller>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QString::fromLatin1(kSearchPath), params,
                    [self, serial](const QJsonObject& answer) { self->searchAnswered(serial, answer); },
                    [self, serial](const HttpError&) { self->searchFailed(serial); });
}

bool ChooseSchoolViewChotroller::takeOutcome(int serial)
{
    // Outcomes older than the newest one handled are dropped. With requests 1, 2 and 3 in flight,
    // if 3 answers first, a later answer or failure for 2 is ignored.
    if (serial < m_newestHandled)
        return false;
    m_newestHandled = serial;
    return true;
}

void ChooseSchoolViewChotroller::searchAnswered(int serial, const QJsonObject& answer)
{
    if (!takeOutcome(serial))
        return;
    // A failed answer shows an error and keeps the previous results.
    if (!ApiResponse::isSuccess(answer)) {
        Toast::showText(view(), QStringLiteral("数据出错"), 2.0);
        return;
    }
    m_searchArray = ModelMapper::list<SchoolModel>(answer.value(QLatin1String("data")));
    if (m_searchTableView)
        m_searchTableView->reloadData();
}

void ChooseSchoolViewChotroller::searchFailed(int serial)
{
    if (!takeOutcome(serial))
        return;
    Toast::showText(view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
}

void ChooseSchoolViewChotroller::chooseResult(int row)
{
    if (row < 0 || row >= m_searchArray.size())
        return;
    const SchoolModel school = m_searchArray.at(row);
    // Duplicates are judged by sh_id, not by name.
    const bool chosen = std::any_of(m_mainArray.cbegin(), m_mainArray.cend(),
                                    [&](const SchoolModel& s) { return s.sh_id == school.sh_id; });
    if (chosen) {
        Toast::showText(view(), QStringLiteral("已选择该学校"), 1.0);
    } else {
        m_mainArray.append(school);
        drawChips();
        // The content height grows with the list, so new rows can be scrolled to.
        m_contentHeight = chipContentHeight(static_cast<int>(m_mainArray.size()));
        updateContentSize();
    }
    // Search mode ends whether or not the school was added.
    endSearch();
}

// ---- The result list

int ChooseSchoolViewChotroller::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(m_searchArray.size());
}

TableViewCell* ChooseSchoolViewChotroller::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    TableViewCell* cell = tableView.dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Default, identifier);
    // The rows are the latest accepted search results, shown by name.
    cell->textLabel()->setText(m_searchArray.at(indexPath.row).sh_school);
    return cell;
}

void ChooseSchoolViewChotroller::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    chooseResult(indexPath.row);
}

// ---- Leaving

void ChooseSchoolViewChotroller::viewWillDisappear(bool animated)
{
    BaseviewController::viewWillDisappear(animated);
    // Leaving from search mode (the edge swipe) gives the stack its bar back.
    if (isSearching())
        endSearch();
    // The current list, with any deletions and additions, is handed on each time the page
    // disappears, if a receiver is set.
    if (m_nextViewControllerBlock)
        m_nextViewControllerBlock(m_mainArray);
}
