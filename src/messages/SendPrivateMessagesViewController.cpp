/*
 * Runs a private chat screen: it builds a records table, an input bar and a header, fetches record
 * pages through requestRecords, and keeps the record list m_mainArray and its derived rows m_rows
 * in step through setRecords. Request callbacks hold a strong self() pointer, so the screen lives
 * until each answer arrives. m_generation is raised only by getNetRecord, and records answers from
 * an overtaken load are dropped. The input bar, the emoji panel and the picture panel share the
 * screen's bottom and are moved together by m_motion in placeOverPanel, placeAtRest and rowTapped.
 * Picture messages and common replies go to the two helpers built in the constructor.
 */
#include "messages/SendPrivateMessagesViewController.h"

#include "messages/ChatCommonReplies.h"
#include "messages/ChatInputBar.h"
#include "messages/ChatPictureMessages.h"
#include "messages/ChatRecordCell.h"
#include "messages/ChatText.h"
#include "messages/EmojiPanel.h"
#include "platform/core/Environment.h"
#include "platform/core/ModelMapper.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Background.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/ScreenRegistry.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/HLScrollViewPhoto.h"
#include "shell/widgets/RefreshControls.h"

#include <QJsonValue>
#include <QPalette>

namespace {

const char* const kEmptyTextToast = "输入内容不能为空哦！";
const char* const kPictureSentToast = "发送成功";
const char* const kAvatarPlaceholder = "head_70_";

// A transparent area that toasts are centred in; it takes no touches.
QWidget* makeToastHost(QWidget* parent, const QRect& frame, const QString& name)
{
    auto* host = new QWidget(parent);
    host->setObjectName(name);
    host->setGeometry(frame);
    host->setAttribute(Qt::WA_TransparentForMouseEvents);
    return host;
}

}  // namespace

// Both helpers are built with a reference to this screen and owned by it. The image loader is the
// current environment's when one is set; otherwise this screen makes its own RemoteImageLoader.
SendPrivateMessagesViewController::SendPrivateMessagesViewController()
    : m_pictures(std::make_unique<ChatPictureMessages>(*this))
    , m_replies(std::make_unique<ChatCommonReplies>(*this))
    , m_loader(Environment::current().imageLoader ? Environment::current().imageLoader
                                                  : std::make_shared<RemoteImageLoader>())
{
}

SendPrivateMessagesViewController::~SendPrivateMessagesViewController()
{
    // The table may outlive the screen for a moment; it must not ask a screen that is gone.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // An empty delegate drops the text view's callbacks, which capture this.
    if (m_mainTextView)
        m_mainTextView->setDelegate({});
}

std::shared_ptr<SendPrivateMessagesViewController> SendPrivateMessagesViewController::self()
{
    // shared_from_this needs the screen to be owned by a std::shared_ptr already, so self() must
    // not be called before that.
    return std::static_pointer_cast<SendPrivateMessagesViewController>(shared_from_this());
}

std::weak_ptr<SendPrivateMessagesViewController> SendPrivateMessagesViewController::weakSelf()
{
    // Converts self() to a weak pointer, so it has the same precondition.
    return self();
}

RemoteImageLoader& SendPrivateMessagesViewController::loader()
{
    return *m_loader;
}

bool SendPrivateMessagesViewController::bottomCreate() const
{
    return m_pictures->bottomCreate();
}

bool SendPrivateMessagesViewController::createProgress() const
{
    return m_pictures->isBoxUp();
}

// ---- Set-up

void SendPrivateMessagesViewController::viewDidLoad()
{
    // The table is built before the first records request, so setRecords finds a table to reload.
    // The text view must exist before KeyboardAvoidance is given it at the end.
    BaseviewController::viewDidLoad();
    if (Window* window = Window::keyWindow())
        fillBackground(window, Qt::white);
    buildTableAndInputBar();
    getNetRecord();
    buildHeader();

    // The picture panel and both lists are cleared here. Any page getNetRecord brings replaces
    // both lists through setRecords.
    m_pictures->removePanel();
    m_mainArray.clear();
    m_rows.clear();
    setAutomaticallyAdjustsScrollViewInsets(false);
    fillBackground(view(), TableView::kGroupedBackground);

    // On a 375 x 667 screen, m_hide is a centred 150 x 150 square at (112, 258). m_hide1 is 500
    // wide at x = -62 and starts at mid-height 333, so it runs past both sides of the screen.
    const QSize screen = Window::screenSize();
    m_hide = makeToastHost(view(), QRect((screen.width() - 150) / 2, (screen.height() - 150) / 2, 150, 150),
                           QStringLiteral("hide"));
    m_hide1 = makeToastHost(view(), QRect((screen.width() - 500) / 2, screen.height() / 2, 500, 150),
                            QStringLiteral("hide1"));

    // The avoidance gets a weak reference, so it does not keep the screen alive.
    m_keyboardAvoidance = std::make_unique<KeyboardAvoidance>(weak_from_this(), QList<QWidget*>{m_mainTextView.data()});
}

void SendPrivateMessagesViewController::buildTableAndInputBar()
{
    QWidget* root = view();
    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("chatRecords"));
    // The table starts at y = 109, below the header that spans y 64 to 109, and runs to the
    // screen's bottom. On a 667-high screen it is 558 high.
    table->setGeometry(0, 109, W, H - 109);
    // This first frame runs on under the input bar: the records' end scrolls up to the bar's
    // top, so that the newest record is never hidden behind it. The later frames end at the bar.
    table->setContentInset(0, kBarHeight);
    table->setBackgroundColor(TableView::kGroupedBackground);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    // The destructor clears the data source and delegate again.
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    // Pulling the header down asks for the next older page.
    RefreshControls::installHeader(table, [this] { loadNewData(); });

    ChatInputBar::Actions actions;
    actions.commonReplies = [this] { setNormalText(); };
    actions.emoji = [this] { emoji(); };
    actions.pictures = [this] { m_pictures->getPic(); };
    // The send button always sends a text message, type "0".
    actions.send = [this] { sendcommentWithType(QStringLiteral("0")); };
    auto* bar = new ChatInputBar(W, std::move(actions), root);
    // The bar sits flush with the screen's bottom.
    bar->move(0, H - kBarHeight);
    // These are QPointers, so each becomes null if the bar's widget is deleted, and later code
    // checks them.
    m_boom = bar;
    m_normalTextBtn = bar->normalTextBtn();
    m_mainTextView = bar->mainTextView();
    m_emojiButton = bar->emojiButton();
    m_sendPic = bar->sendPic();
    m_sendText = bar->sendText();
    TextView::Delegate delegate;
    // Beginning to edit closes both panels and brings the bar and the table to rest.
    delegate.didBeginEditing = [this](TextView*) { inputBeganEditing(); };
    // Only the replacement text is examined. A lone newline sends the message instead of being
    // inserted.
    delegate.shouldChangeText = [this](TextView*, TextRange, const QString& replacement) {
        return inputShouldChange(replacement);
    };
    m_mainTextView->setDelegate(std::move(delegate));
}

void SendPrivateMessagesViewController::buildHeader()
{
    auto* more = new Button(Button::Kind::Custom);
    more->setObjectName(QStringLiteral("chatMore"));
    more->resize(50, 40);
    more->setImage(Images::named(QStringLiteral("icon_more")));
    more->setImageEdgeInsets(QMarginsF(0, 0, -30, 0));
    more->setAction([this] { showMoreMenu(); });
    navigationItem().setRightItem(BarButtonItem::withCustomView(more));

    const int W = Window::screenSize().width();
    // The grey header strip is 45 high at y 64, the top edge of the resting table frame.
    auto* header = new ColorView(QColor(245, 245, 245), QRect(0, 64, W, 45), view());
    header->setObjectName(QStringLiteral("chatHeader"));
    m_header = header;

    auto* picture = new ImageView(header);
    picture->setGeometry(QRectF(15, 3.75, 37.5, 37.5).toRect());
    picture->setContentMode(ImageView::ContentMode::AspectFill);
    // A radius of half the 37.5 side makes the picture round.
    picture->setCornerRadius(37.5 / 2);
    picture->setClipsToBounds(true);
    m_picImageView = picture;

    auto* finish = new Button(Button::Kind::Custom, header);
    // The finish button fills the header's right 90 points at full height.
    finish->setGeometry(W - 90, 0, 90, 45);
    finish->setTitle(QStringLiteral("完成任务"));
    finish->setTitleColor(Qt::white);
    finish->setBackgroundColor(getColor(QStringLiteral("#a16dda")));
    finish->setAction([this] { finishTask(); });
}

// ---- Frames

QRect SendPrivateMessagesViewController::restingTableFrame() const
{
    const QSize screen = Window::screenSize();
    // The resting frame starts at y 64 and ends 49 above the screen's bottom. On a 375 x 667
    // screen it is (0, 64, 375, 554), ending at 618.
    return {0, 64, screen.width(), screen.height() - 113};
}

void SendPrivateMessagesViewController::leaveFirstTableFrame()
{
    // Drops the bottom inset set at build time. Every later frame ends at the bar, so no inset is
    // needed.
    if (m_tableView)
        m_tableView->setContentInset(0, 0);
}

void SendPrivateMessagesViewController::placeOverPanel(QWidget* panel)
{
    leaveFirstTableFrame();
    const QSize screen = Window::screenSize();
    // The panel's bottom meets the screen's bottom and the bar sits on the panel. The table keeps
    // its height H - 113 and is shifted up until its bottom meets the bar's top, so its top can go
    // above the screen. On a 667-high screen with a 216-high panel, panelTop is 451 and the
    // table's y is barTop - 554.
    const int panelTop = screen.height() - panel->height();
    const int barTop = panelTop - kBarHeight;
    m_motion.start({{panel, QRect(0, panelTop, screen.width(), panel->height())},
                    {m_boom.data(), QRect(0, barTop, screen.width(), kBarHeight)},
                    {m_tableView.data(), QRect(0, barTop - (screen.height() - 113), screen.width(), screen.height() - 113)}},
                   kPanelMotionSeconds);
}

void SendPrivateMessagesViewController::placeAtRest()
{
    // The running motion is finished first, so it cannot move the bar or table after they are
    // placed here.
    m_motion.finish();
    if (m_boom)
        m_boom->move(0, Window::screenSize().height() - kBarHeight);
    leaveFirstTableFrame();
    if (m_tableView)
        m_tableView->setGeometry(restingTableFrame());
}

// ---- Records

void SendPrivateMessagesViewController::requestRecords(qint64 page, std::function<void(const QJsonObject&)> answered,
                                                       std::function<void()> failed)
{
    // The session params are extended with the partner's id and the page as a decimal string.
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("chat_with_user_id"), m_user_id);
    params.insert(QStringLiteral("page"), QString::number(page));
    // Any network error is reduced to the failed callback; the HttpError itself is not passed on.
    ApiRequest::get(ApiRequest::baseUrl(), QString::fromLatin1(kRecordsPath), params, std::move(answered),
                    [failed = std::move(failed)](const HttpError&) { failed(); });
}

void SendPrivateMessagesViewController::getNetRecord()
{
    // Each newest-page load takes a new generation. loadNewData reuses the current one, so a pull
    // whose answer arrives after a later newest load is dropped.
    const quint64 generation = ++m_generation;
    auto screen = self();
    requestRecords(
        0,
        [screen, generation](const QJsonObject& answer) {
            // A non-success answer is dropped silently; only a failed request shows the failure
            // toast.
            if (generation != screen->m_generation || !ApiResponse::isSuccess(answer))
                return;
            // Page 0 is the newest; pulls then ask for 1, 2 and so on.
            screen->m_page = 0;
            screen->setRecords(ModelMapper::list<ChatRecordModel>(answer.value(QStringLiteral("data"))));
            screen->scrollToEnd();
        },
        [screen, generation] {
            if (generation == screen->m_generation)
                screen->showNetworkFailure();
        });
}

void SendPrivateMessagesViewController::loadNewData()
{
    // m_page becomes the requested page only when that page arrives. After a failed or dropped
    // pull, the next pull asks for the same page again.
    const qint64 requested = m_page + 1;
    const quint64 generation = m_generation;
    auto screen = self();
    // The spinner is ended on every answer: success, failure, non-success or overtaken.
    auto endRefreshing = [screen] {
        if (RefreshHeader* header = screen->m_tableView ? RefreshHeader::of(screen->m_tableView) : nullptr)
            header->endRefreshing();
    };
    requestRecords(
        requested,
        [screen, generation, requested, endRefreshing](const QJsonObject& answer) {
            endRefreshing();
            if (generation != screen->m_generation || !ApiResponse::isSuccess(answer))
                return;
            screen->m_page = requested;
            const QList<ChatRecordModel> older = ModelMapper::list<ChatRecordModel>(answer.value(QStringLiteral("data")));
            // The rows are counted before the merge to keep the same record on top. If the older
            // page makes 3 rows, the old first row becomes row 3, and a scroll to it without
            // animation keeps it in place. With nothing shown before, no scroll is done.
            const int shownBefore = int(screen->m_rows.size());
            const int added = int(ChatRows::rowsOf(older).size());
            screen->setRecords(older + screen->m_mainArray);
            if (shownBefore > 0 && screen->m_tableView)
                screen->m_tableView->scrollToRowAtIndexPath({0, added}, TableView::ScrollPosition::Top, false);
        },
        [screen, generation, endRefreshing] {
            endRefreshing();
            if (generation == screen->m_generation)
                screen->showNetworkFailure();
        });
}

void SendPrivateMessagesViewController::setRecords(const QList<ChatRecordModel>& records)
{
    m_mainArray = records;
    // m_rows is rebuilt from the whole list, because one record can make several rows.
    m_rows = ChatRows::rowsOf(m_mainArray);
    if (m_tableView)
        m_tableView->reloadData();
}

void SendPrivateMessagesViewController::scrollToEnd()
{
    if (!m_tableView)
        return;
    // The height the records can show in: the table's, less what the input bar covers.
    const double contentHeight = m_tableView->contentSize().height();
    const double visibleHeight = m_tableView->height() - m_tableView->contentInsetBottom();
    if (contentHeight > visibleHeight)
        m_tableView->setContentOffset({0, contentHeight - visibleHeight});
    else
        m_tableView->setContentOffset({0, m_tableView->minimumContentOffsetY()});
}

// ---- Rows

int SendPrivateMessagesViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_rows.size());
}

double SendPrivateMessagesViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The height comes from the row's text, taken from its record in m_mainArray, or from its
    // picture, at the screen's width.
    const ChatRow& row = m_rows.at(indexPath.row);
    return ChatRecordCell::heightForRow(row.text(m_mainArray), row.picture, Window::screenSize().width());
}

TableViewCell* SendPrivateMessagesViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const ChatRow& row = m_rows.at(indexPath.row);
    // row.record indexes m_mainArray, so m_rows must be rebuilt whenever that list changes, as
    // setRecords does.
    const ChatRecordModel& record = m_mainArray.at(row.record);
    ChatRecordCell::Actions actions;
    actions.avatarTapped = [this] { openProfile(); };
    // The row number is captured by value for the picture viewer.
    actions.pictureTapped = [this, number = indexPath.row] { imageClick(number); };
    // A new cell is built on every call; cells are not reused.
    auto* cell = new ChatRecordCell(record, row, Window::screenSize().width(), loader(), std::move(actions));
    // A partner's cell stores its avatar URL for openProfile, so m_userPic holds the URL from the
    // last such cell built. Any other cell sets the header picture from its avatar URL, with a
    // placeholder image.
    if (record.isFromPartner())
        m_userPic = cell->avatarUrl();
    else if (m_picImageView)
        loader().setImageWithURL(m_picImageView.data(), cell->avatarUrl(),
                                 Images::named(QString::fromLatin1(kAvatarPlaceholder)));
    return cell;
}

void SendPrivateMessagesViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // The row is deselected without animation, then the tap is handled as a tap away from the
    // input.
    tableView.deselectRowAtIndexPath(indexPath, false);
    rowTapped();
}

void SendPrivateMessagesViewController::imageClick(int row)
{
    // The table row is mapped to the viewer's index. On a negative index nothing opens.
    const int index = ChatRows::viewerIndex(m_rows, row);
    if (index < 0)
        return;
    auto viewer = std::make_shared<HLScrollViewPhoto>();
    viewer->setIndex(index);
    viewer->setOriginal(true);
    // The viewer gets the picture keys of all rows and starts at the tapped one.
    viewer->setArray(ChatRows::viewerKeys(m_rows));
    presentViewController(viewer, true);
}

// ---- Input states

void SendPrivateMessagesViewController::inputBeganEditing()
{
    // While editing, the send-picture button shows and the send-text button hides; emoji() swaps
    // them the other way.
    m_sendPic->show();
    m_sendText->hide();
    m_pictures->removePanel();
    removeEmojiPanel();
    placeAtRest();
}

bool SendPrivateMessagesViewController::inputShouldChange(const QString& replacement)
{
    if (replacement != QLatin1String("\n"))
        return true;
    // Unlike placeAtRest, the bar is not moved here; only the table takes its resting frame before
    // the send.
    m_motion.finish();
    leaveFirstTableFrame();
    if (m_tableView)
        m_tableView->setGeometry(restingTableFrame());
    sendcommentWithType(QStringLiteral("0"));
    // Returning false keeps the newline out of the text.
    return false;
}

void SendPrivateMessagesViewController::rowTapped()
{
    // The keyboard and the emoji panel go at once.
    if (m_mainTextView)
        m_mainTextView->resignFirstResponder();
    removeEmojiPanel();
    // The bar comes down and the picture panel slides below the screen, then goes.
    const QSize screen = Window::screenSize();
    // takePanel hands over the picture panel. It is deleted when the motion ends, and the QPointer
    // covers the case where it was deleted sooner.
    QPointer<QWidget> panel = m_pictures->takePanel();
    QList<PanelMotion::Move> moves{{m_boom.data(), QRect(0, screen.height() - kBarHeight, screen.width(), kBarHeight)},
                                   {m_tableView.data(), restingTableFrame()}};
    if (panel)
        moves.append({panel, QRect(0, screen.height(), screen.width(), panel->height())});
    m_motion.start(moves, kPanelMotionSeconds, [panel] {
        if (panel)
            panel->deleteLater();
    });
}

// ---- Sending

void SendPrivateMessagesViewController::sendcommentWithType(const QString& type, const QString& content)
{
    // Only type "0" is text. Any other type sends content as given, with no busy check and no
    // blank check.
    const bool text = type == QLatin1String("0");
    QString sent = content;
    if (text) {
        // A text send still on its way, or a missing text view, stops here without a toast.
        if (m_sendingText || !m_mainTextView)
            return;
        sent = m_mainTextView->text();
        if (ChatText::isBlank(sent)) {
            // If m_hide1 is gone, the toast goes over the whole view.
            QPointer<QWidget> host = m_hide1;
            Toast::showText(host ? host.data() : view(), QString::fromUtf8(kEmptyTextToast), 1.0);
            return;
        }
        // The busy flag is set only for text, so picture sends may overlap.
        m_sendingText = true;
    }
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("type"), type);
    params.insert(QStringLiteral("content"), sent);
    params.insert(QStringLiteral("user_id"), m_user_id);
    auto screen = self();
    ApiRequest::get(
        ApiRequest::baseUrl(), QString::fromLatin1(kSendPath), params,
        [screen, type, text, sent](const QJsonObject& answer) {
            // The flag is cleared on both paths, so a failed or unsuccessful send allows the next
            // one. An unsuccessful answer keeps the text in the input.
            if (text)
                screen->m_sendingText = false;
            if (!ApiResponse::isSuccess(answer))
                return;
            // sendTure reloads the newest page.
            screen->sendTure(type);
            // Text typed while the message was on its way stays.
            if (text && screen->m_mainTextView && screen->m_mainTextView->text() == sent)
                screen->m_mainTextView->setText(QString());
        },
        [screen, text](const HttpError&) {
            if (text)
                screen->m_sendingText = false;
            screen->showNetworkFailure();
        });
}

void SendPrivateMessagesViewController::sendTure(const QString& type)
{
    // Starts a new generation, so any records answer still on its way is dropped.
    getNetRecord();
    // Only picture sends, type "1", get the image toast, centred in m_hide.
    if (type == QLatin1String("1"))
        Toast::showImage(m_hide ? m_hide.data() : view(), Images::named(QStringLiteral("Checkmark")),
                         QString::fromUtf8(kPictureSentToast), 1.0);
}

void SendPrivateMessagesViewController::showNetworkFailure()
{
    // No toast is shown once the view is not loaded.
    if (isViewLoaded())
        Toast::showText(view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
}

// ---- Header and menu

namespace {

void pushFrom(ViewController& opener, const QString& className, const QVariantMap& properties = {})
{
    auto navigation = opener.navigationController();
    // Does nothing without a navigation controller or if the registry makes no screen for the
    // class name.
    auto screen = ScreenRegistry::create(className, properties);
    if (navigation && screen)
        navigation->pushViewController(screen, true);
}

}  // namespace

void SendPrivateMessagesViewController::finishTask()
{
    pushFrom(*this, QStringLiteral("MakeSureViewController"), {{QStringLiteral("user_id"), m_user_id}});
}

void SendPrivateMessagesViewController::report()
{
    pushFrom(*this, QStringLiteral("ReportViewController"));
}

void SendPrivateMessagesViewController::openProfile()
{
    // The profile gets m_userPic, which is empty until a partner's row has been built, and the
    // screen's title as the user name.
    pushFrom(*this, QStringLiteral("UserMsgController"),
             {{QStringLiteral("title"), QStringLiteral("个人资料")},
              {QStringLiteral("headPic"), m_userPic},
              {QStringLiteral("userName"), title()},
              {QStringLiteral("user_ID"), m_user_id}});
}

void SendPrivateMessagesViewController::showMoreMenu()
{
    auto sheet = AlertController::create({}, {}, AlertController::Style::ActionSheet);
    // The sheet's actions hold the screen weakly, so they do nothing once it is gone.
    const auto weak = weakSelf();
    sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    sheet->addAction(QStringLiteral("举报"), AlertAction::Style::Default, [weak] {
        if (auto screen = weak.lock())
            screen->report();
    });
    sheet->addAction(QStringLiteral("添加到黑名单"), AlertAction::Style::Default, [weak] {
        if (auto screen = weak.lock())
            screen->addToBlackList();
    });
    presentViewController(sheet, true);
}

void SendPrivateMessagesViewController::addToBlackList()
{
    // A second tap while the request is on its way is ignored.
    if (m_addingToBlackList)
        return;
    m_addingToBlackList = true;
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("user_id"), m_user_id);
    auto screen = self();
    ApiRequest::get(
        ApiRequest::baseUrl(), QString::fromLatin1(kBlackListPath), params,
        [screen](const QJsonObject& answer) {
            // The flag is cleared first on both paths. A success shows the server's message; a
            // non-success answer shows nothing.
            screen->m_addingToBlackList = false;
            if (ApiResponse::isSuccess(answer) && screen->isViewLoaded())
                Toast::showText(screen->view(), ApiResponse::message(answer), 1.0);
        },
        [screen](const HttpError&) {
            screen->m_addingToBlackList = false;
            screen->showNetworkFailure();
        });
}

// ---- Emoji

void SendPrivateMessagesViewController::emoji()
{
    // Both panels go first, so a new emoji panel is never stacked on an old one.
    m_pictures->removePanel();
    removeEmojiPanel();
    // Unselected means the keyboard gives way to the emoji panel and the send-text button shows.
    // Selected means the keyboard and the send-picture button come back. The flip comes last, so
    // the branch sees the state before the tap.
    if (!m_emojiButton->isSelected()) {
        m_mainTextView->resignFirstResponder();
        getEmojiview();
        m_sendPic->hide();
        m_sendText->show();
    } else {
        m_mainTextView->becomeFirstResponder();
        m_sendPic->show();
        m_sendText->hide();
    }
    m_emojiButton->setSelected(!m_emojiButton->isSelected());
}

void SendPrivateMessagesViewController::getEmojiview()
{
    // Removes the picture panel itself, so it also works when called on its own.
    m_pictures->removePanel();
    const QSize screen = Window::screenSize();
    // A key passes an index into EmojiPanel::defaultEmoticons(); the delete key removes the text's
    // last character.
    auto* panel = new EmojiPanel(
        screen.width(), view(), [this](int number) { biaoqingClick(number); }, [this] { rebackTextView(); });
    // The panel starts just below the screen, and placeOverPanel raises it.
    panel->move(0, screen.height());
    panel->show();
    panel->raise();
    m_emojiview = panel;
    placeOverPanel(panel);
}

void SendPrivateMessagesViewController::removeEmojiPanel()
{
    if (!m_emojiview)
        return;
    // Hidden at once, deleted later by the event loop. The pointer is cleared so later checks see
    // no panel.
    m_emojiview->hide();
    m_emojiview->deleteLater();
    m_emojiview.clear();
}

void SendPrivateMessagesViewController::biaoqingClick(int number)
{
    // Numbers outside the list are ignored. The emoticon is appended to the text's end, not
    // inserted at the cursor.
    const QStringList emoji = EmojiPanel::defaultEmoticons();
    if (number >= 0 && number < emoji.size() && m_mainTextView)
        m_mainTextView->setText(m_mainTextView->text() + emoji.at(number));
}

void SendPrivateMessagesViewController::rebackTextView()
{
    // Empty text is left as is; ChatText::withoutLastCharacter decides what the last character is.
    if (m_mainTextView && !m_mainTextView->text().isEmpty())
        m_mainTextView->setText(ChatText::withoutLastCharacter(m_mainTextView->text()));
}

// ---- Common replies

void SendPrivateMessagesViewController::setNormalText()
{
    addNormalTextDetail();
}

void SendPrivateMessagesViewController::addNormalTextDetail()
{
    // The common-reply work itself is done by ChatCommonReplies; this and the next methods only
    // forward to it.
    m_replies->addNormalTextDetail();
}

void SendPrivateMessagesViewController::getDataWithView(ShowMyReplyView* view)
{
    m_replies->getDataWithView(view);
}

void SendPrivateMessagesViewController::deleteNormalText(const QString& replyId)
{
    m_replies->deleteNormalText(replyId);
}

ShowMyReplyView* SendPrivateMessagesViewController::replyView() const
{
    return m_replies->replyView();
}
