/*
 * The message list screen: it loads the conversations once, on the first pull-to-refresh that
 * viewDidLoad starts, and after that only on a pull; it then serves them to its table as data
 * source and delegate. Each load gets a generation number, and an answer that is not from the
 * latest load only ends the pull. A "blank" picture goes in front of an empty list. Tapping a row
 * pushes a chat with that partner, and swiping a row deletes the conversation on the server, one
 * delete at a time, before the row is removed.
 */
#include "messages/NewsViewController.h"

#include "messages/PrivateMsgCell.h"
#include "messages/SendPrivateMessagesViewController.h"
#include "platform/core/ModelMapper.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/RefreshControls.h"

#include <QJsonValue>

NewsViewController::~NewsViewController()
{
    // The table may outlive the screen for a moment; it must not ask a screen that is gone.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void NewsViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("消息"));
    setAutomaticallyAdjustsScrollViewInsets(false);

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("conversations"));
    // The table starts 64 points down and fills the rest of the screen's height.
    table->setGeometry(0, 64, screen.width(), screen.height() - 64);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // The list loads once as the tab first shows; later only on a pull (coming back from a chat or
    // another tab keeps the rows, their unread marks included, until then).
    RefreshControls::installHeader(table, [this] { loadNewData(); })->beginRefreshing();
}

// ---- The list

void NewsViewController::loadNewData()
{
    // A newer load makes the answers of every earlier load stale; listAnswered and listFailed
    // compare against this number.
    const quint64 generation = ++m_generation;
    // The callbacks hold the screen strongly, so it stays alive until the request answers.
    auto self = std::static_pointer_cast<NewsViewController>(shared_from_this());
    ApiRequest::get(
        ApiRequest::baseUrl(), QString::fromLatin1(kListPath), ApiRequest::sessionParams(),
        [self, generation](const QJsonObject& answer) { self->listAnswered(generation, answer); },
        [self, generation](const HttpError&) { self->listFailed(generation); });
}

void NewsViewController::listAnswered(quint64 generation, const QJsonObject& answer)
{
    if (generation != m_generation) {
        // A stale answer still ends the pull, so the spinner does not stay up.
        endRefreshing();
        return;
    }
    if (!ApiResponse::isSuccess(answer)) {
        // The rows there are stay in front of the picture.
        if (m_mainArray.isEmpty())
            showNothingInFront();
        endRefreshing();
        if (m_tableView)
            m_tableView->reloadData();
        return;
    }
    // A successful answer replaces the rows completely, even when the new list is empty.
    m_mainArray = ModelMapper::list<PrivateMsgModel>(answer.value(QStringLiteral("data")));
    if (m_tableView) {
        if (!m_mainArray.isEmpty()) {
            m_tableView->setBackgroundColor(TableView::kGroupedBackground);
            m_tableView->setTableFooterView(new QWidget);
            m_tableView->setSeparatorInset(0);
            showListInFront();
        } else {
            showNothingInFront();
        }
        m_tableView->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    }
    endRefreshing();
    if (m_tableView)
        m_tableView->reloadData();
}

void NewsViewController::listFailed(quint64 generation)
{
    if (generation != m_generation) {
        endRefreshing();
        return;
    }
    // The pull ends when the toast goes.
    const std::weak_ptr<ViewController> weak = weak_from_this();
    Toast::showText(view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0, [weak] {
        if (auto screen = std::static_pointer_cast<NewsViewController>(weak.lock()))
            screen->endRefreshing();
    });
}

void NewsViewController::endRefreshing()
{
    if (RefreshHeader* header = m_tableView ? RefreshHeader::of(m_tableView) : nullptr)
        header->endRefreshing();
}

bool NewsViewController::nothingInFront() const
{
    if (!m_nothing || !m_tableView)
        return false;
    const QObjectList& views = m_tableView->parentWidget()->children();
    // A widget's children are drawn in the order they are listed, so the picture is in front when
    // it comes after the table; raise moves a widget to the end of that list.
    return views.indexOf(m_nothing.data()) > views.indexOf(m_tableView.data());
}

void NewsViewController::showListInFront()
{
    if (m_tableView)
        m_tableView->raise();
}

void NewsViewController::showNothingInFront()
{
    if (!m_nothing) {
        // Made on first use; it takes no touches, so the list under it can still be pulled.
        const QSize screen = Window::screenSize();
        auto* nothing = new ImageView(view());
        nothing->setObjectName(QStringLiteral("nothing"));
        nothing->setImageNamed(QStringLiteral("blank"));
        // The picture is 82 x 89 and centered horizontally on the screen.
        nothing->setGeometry(
            QRectF(screen.width() / 2.0 - 41, (screen.height() - 64 - 49) / 2.0 - 44.5, 82, 89).toRect());
        nothing->show();
        m_nothing = nothing;
    }
    m_nothing->raise();
}

// ---- Rows

QString NewsViewController::partnerAt(int row) const
{
    // A row outside the list gives an empty partner, which didSelectRowAtIndexPath and
    // canEditRowAtIndexPath treat as no conversation.
    return row >= 0 && row < m_mainArray.size() ? m_mainArray.at(row).chat_with_user_id : QString();
}

int NewsViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_mainArray.size());
}

double NewsViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return PrivateMsgCell::heightForRow(Window::screenSize().width());
}

TableViewCell* NewsViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return new PrivateMsgCell(m_mainArray.at(indexPath.row), Window::screenSize().width());
}

void NewsViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    const QString partner = partnerAt(indexPath.row);
    const auto stack = navigationController();
    if (partner.isEmpty() || !stack)
        return;
    // The chat gets the partner's id and their nickname as its title, and hides the bottom bar
    // while it is on the stack.
    auto chat = std::make_shared<SendPrivateMessagesViewController>();
    chat->setUser_id(partner);
    chat->setTitle(m_mainArray.at(indexPath.row).nickname);
    chat->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(chat, true);
}

// ---- Deleting

bool NewsViewController::canEditRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return !partnerAt(indexPath.row).isEmpty();
}

void NewsViewController::commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style,
                                            const IndexPath& indexPath)
{
    // Editing ends before the request goes out, whatever the chosen style.
    tableView.setEditing(false, true);
    if (style == TableViewCellEditingStyle::Delete)
        deleteConversation(partnerAt(indexPath.row));
}

void NewsViewController::deleteConversation(const QString& chatWithUserId)
{
    // While a delete is waiting for its answer, any further delete is ignored.
    if (chatWithUserId.isEmpty() || m_deleting)
        return;
    m_deleting = true;
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("chat_with_user_id"), chatWithUserId);
    auto self = std::static_pointer_cast<NewsViewController>(shared_from_this());
    ApiRequest::get(
        ApiRequest::baseUrl(), QString::fromLatin1(kDeletePath), params,
        [self, chatWithUserId](const QJsonObject& answer) {
            self->m_deleting = false;
            if (!ApiResponse::isSuccess(answer))
                return;
            // The conversation goes wherever its row stands now.
            self->m_mainArray.removeIf(
                [&](const PrivateMsgModel& model) { return model.chat_with_user_id == chatWithUserId; });
            if (self->m_tableView)
                self->m_tableView->reloadData();
            Toast::showText(self->view(), ApiResponse::message(answer), 2.0);
        },
        [self](const HttpError&) {
            // A network failure clears the flag and leaves the list as it was.
            self->m_deleting = false;
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}
