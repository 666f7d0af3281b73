// The comment area under the page, its rows and likes, and the bar at the bottom of the screen
// with which the enterprise writes a comment.
#include "missions/Task_DetailsViewController.h"

#include "missions/Task_DetailsLogic.h"
#include "missions/Task_DetailsViews.h"
#include "platform/core/Environment.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/Session.h"
#include "shell/widgets/PictureUrl.h"

#include <QJsonValue>
#include <QPalette>

#include <algorithm>
#include <cmath>

using namespace Task_DetailsViews;

namespace {

// The comment area makes a row of views per comment, outside any table: it shows the newest
// comments (the list's first) up to this many.
constexpr qsizetype kMostCommentRows = 100;

// The placeholder the field shows while nothing is written. Both text delegates tell the
// placeholder from real input by comparing the field's text with this string.
QString hint()
{
    return QString::fromUtf8(Task_DetailsLogic::kCommentHint);
}

// The toast text for every failed request on this screen: the comment list, a like, and writing a
// comment.
QString networkFailureText()
{
    return QString::fromUtf8(ApiRequest::kNetworkFailureText);
}

// Every horizontal measure of the area is a fraction of this width, so rows scale with the screen.
double screenWidth()
{
    return Window::screenSize().width();
}

// A comment's text, as its row measures and shows it.
QFont commentFont()
{
    // Used both to measure a comment (commentTextHeight) and by the row's text label. If the two
    // fonts differed, the label would be cut off or leave a gap.
    return systemFont(12);
}

// Wraps at two thirds of the screen, the width of the row's text label (250 on a 375-wide screen),
// and rounds up to a whole point.
double commentTextHeight(const commentModel& model)
{
    return std::ceil(Task_DetailsViewController::sizeWithText(model.comment, commentFont(), screenWidth() * 2 / 3).height());
}

// How far addTanleView moves down per row. On a 375-wide screen 0.0907·375 ≈ 34.0, so a comment 15
// high takes about 15 + 34.0 + 12.5 = 61.5. setVIewWithModel sizes the row with the same sum, so
// the two must change together.
double commentRowHeight(const commentModel& model)
{
    return commentTextHeight(model) + 0.0907 * screenWidth() + 12.5;
}

}  // namespace

// ---- The comment bar

void Task_DetailsViewController::sendCommentView()
{
    // The bar is a child of the screen's view, not of the page's content view. Its height is
    // 0.1333 of the width, about 50 on a 375-wide screen.
    const double W = screenWidth();
    const double H = Window::screenSize().height();
    const double height = 0.1333 * W;

    auto* bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("commentBar"));
    // Placed by the screen's height, so its bottom meets the bottom of the screen.
    bar->setGeometry(QRectF(0, H - height, W, height).toRect());
    fillBackground(bar, grey(240));
    // A half-point line along the top edge of the bar.
    colouredView(bar, QRectF(0, 0, W, 0.5), grey(228));

    auto* field = new TextView(bar);
    field->setObjectName(QStringLiteral("commentField"));
    // The field is centred vertically. Its width W − 74 leaves the 12 margin on the left plus the
    // 62-wide send button on the right.
    field->setGeometry(QRectF(12, (height - 35) / 2, W - 74, 35).toRect());
    field->setBorder(0.5, grey(200));
    field->setCornerRadius(5);
    field->setFont(systemFont(15));
    field->setTextAlignment(Qt::AlignLeft);
    // The field starts out showing the hint in light grey. textViewShouldBeginEditing clears it on
    // first focus.
    field->setText(hint());
    field->setTextColor(grey(200));
    TextView::Delegate delegate;
    // The delegate only forwards to the members below. The changed range is not used.
    delegate.shouldBeginEditing = [this](TextView* view) { return textViewShouldBeginEditing(view); };
    delegate.shouldChangeText = [this](TextView* view, TextRange, const QString& replacement) {
        return textViewShouldChangeText(view, replacement);
    };
    field->setDelegate(std::move(delegate));
    // configKeyBoardRespond and sendcomment both read this pointer, so the bar has to be made
    // before either runs.
    m_textView = field;

    auto* send = new Button(Button::Kind::Custom, bar);
    send->setObjectName(QStringLiteral("sendButton"));
    send->setGeometry(QRectF(W - 62, (height - 30) / 2, 62, 30).toRect());
    send->setTitle(QStringLiteral("发送"));
    send->setTitleFont(systemFont(13));
    send->setTitleColor(Colors::darkText);
    // Taps while a comment is being sent are ignored by sendcomment itself.
    send->setAction([this](Button*) { sendcomment(); });
    bar->show();
}

bool Task_DetailsViewController::textViewShouldBeginEditing(TextView* view)
{
    // Focusing a field that still shows the hint empties it and switches to the dark writing
    // colour. Editing is always allowed.
    if (view->text() == hint()) {
        view->setText(QString());
        view->setTextColor(grey(28));
    }
    return true;
}

bool Task_DetailsViewController::textViewShouldChangeText(TextView* view, const QString& replacement)
{
    // A return key typed into the field is still accepted. Only the keyboard's dismissal is
    // queued.
    if (replacement == QLatin1String("\n")) {
        // The line break still goes in; the keyboard goes once it has.
        QPointer<TextView> field(view);
        // The QPointer turns the queued call into a no-op if the field was deleted before it runs.
        env::scheduler().main([field] {
            if (field)
                field->resignFirstResponder();
        });
    }
    // Text that still equals the hint is wiped before the change applies. Any other text is drawn
    // in the dark colour.
    if (view->text() == hint()) {
        view->setText(QString());
        view->setTextColor(grey(200));
    } else {
        view->setTextColor(grey(28));
    }
    return true;
}

void Task_DetailsViewController::configKeyBoardRespond()
{
    // The field is the only view watched, and the view is lifted by the keyboard's height. The
    // screen is handed over as a weak pointer, so the helper does not own it.
    m_keyboardUtil = std::make_unique<KeyboardAvoidance>(weak_from_this(), QList<QWidget*>{m_textView.data()},
                                                         KeyboardAvoidance::Mode::LiftByKeyboardHeight);
}

// ---- The comment list

void Task_DetailsViewController::getRequestcomment()
{
    // Each request takes the next number, and both callbacks compare it with the current one. For
    // example, if request 3 answers after request 4 has left, its answer is ignored whether it
    // succeeded or failed.
    const int generation = ++m_commentGeneration;
    // The callbacks hold a shared pointer, which keeps the screen alive until the request answers.
    auto self = std::static_pointer_cast<Task_DetailsViewController>(shared_from_this());
    QVariantMap params{{QStringLiteral("mission_id"), m_mission_id}};
    params.insert(ApiRequest::sessionParams());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/mission/get_detail_comment"), params,
        [self, generation](const QJsonObject& answer) {
            // Only the newest list counts: an older one would hide a comment just written.
            if (generation != self->m_commentGeneration)
                return;
            // An expired session is handled by Session, and the shown list stays as it was.
            if (Session::reactToExpiry(answer))
                return;
            // The whole list is replaced, newest comment first, and an answer without usable data
            // leaves whatever ModelMapper yields.
            self->m_commentArry = ModelMapper::list<commentModel>(answer.value(QLatin1String("data")));
            // Bumping the version stops a pending like undo (putBack in getLike) from touching
            // this new list by an old index.
            ++self->m_commentListVersion;
            self->addTanleView();
        },
        [self, generation](const HttpError&) {
            if (generation != self->m_commentGeneration)
                return;
            Toast::showText(self->view(), networkFailureText(), 2.0);
        });
}

void Task_DetailsViewController::addTanleView()
{
    // The old area disappears at once, but is deleted only once control returns to the event loop.
    // Its QPointers, including those in m_likeRows, then become null.
    if (m_commentView) {
        m_commentView->hide();
        m_commentView->deleteLater();
    }
    const double W = screenWidth();
    const double H = Window::screenSize().height();
    ScrollView* page = mainView();

    auto* area = new QWidget(page->contentView());
    area->setObjectName(QStringLiteral("commentView"));
    m_commentView = area;
    // Like rows are indexed like the comments, and setVIewWithModel refills them as it builds each
    // row.
    m_likeRows.clear();

    // Rows are stacked by adding up their heights. For example, on a 375-wide screen two comments
    // 15 and 30 high start at y 0 and 61.5, and y ends at 138.
    if (!m_commentArry.isEmpty()) {
        double y = 0;
        const int shown = int(std::min(m_commentArry.size(), kMostCommentRows));
        for (int i = 0; i < shown; ++i) {
            setVIewWithModel(m_commentArry.at(i), y, i);
            y += commentRowHeight(m_commentArry.at(i));
        }
        // The area starts where the page left room for it (m_commentheight) and reaches 52 below
        // the last row.
        area->setGeometry(QRectF(0, m_commentheight, W, y + 52).toRect());
        // The page then ends 20 below the comment area's bottom edge.
        page->setContentSize(QSize(int(W), int(std::ceil(m_commentheight + y + 72))));
    } else {
        // The empty area's height and the page's end come from the screen height and where the
        // area begins.
        const auto empty = Task_DetailsLogic::emptyCommentArea(H, m_commentheight);
        const double middle = empty.height / 2;
        // The text under the sofa may reach past the area's bottom; a view here clips what lies
        // outside it, so the area is drawn tall enough to hold it (the page's end stays).
        const double drawn = std::max(empty.height, middle + 36 + 30);
        // For example, if the empty area is 100 high, the middle is 50, the text reaches 50 + 36 +
        // 30 = 116, and the area is drawn 116 high.
        area->setGeometry(QRectF(0, m_commentheight, W, drawn).toRect());
        page->setContentSize(QSize(int(W), int(std::ceil(empty.contentHeight))));
        // The sofa picture is centred horizontally and sits on the middle line of the area.
        m_sofa = imageView(area, QRectF(W / 2 - 37, middle - 26, 73, 53), QStringLiteral("sofa"));
        m_sofa->setObjectName(QStringLiteral("sofa"));
        m_sofalabel = label(area, QRectF(0, middle + 36, W, 30), QStringLiteral("快来抢沙发吧"), systemFont(15), grey(153),
                            Qt::AlignCenter);
    }
    area->show();
}

// Builds one row inside m_commentView, so that view must already exist. `num` is the comment's
// index in m_commentArry: it is the avatar button's tag and the slot in m_likeRows.
QWidget* Task_DetailsViewController::setVIewWithModel(const commentModel& model, double y, int num)
{
    const double W = screenWidth();
    const double textHeight = commentTextHeight(model);

    auto* row = new QWidget(m_commentView.data());
    row->setObjectName(QStringLiteral("commentRow"));
    // Each row frame sits 10 below its `y`, and its height is the same sum as commentRowHeight.
    row->setGeometry(QRectF(0, y + 10, W, textHeight + 0.0907 * W + 12.5).toRect());

    const double side = 0.0933 * W;
    // On a 375-wide screen the avatar is about 35 square, at (6.5, 10.5).
    const QRectF avatarFrame(0.0173 * W, 0.028 * W, side, side);
    ImageView* avatar = circle(row, avatarFrame);
    avatar->setObjectName(QStringLiteral("commentAvatar"));
    loadPicture(avatar, PictureUrl::cropped(model.head_pic, 70, 70));
    auto* avatarButton = new Button(Button::Kind::Custom, row);
    avatarButton->setObjectName(QStringLiteral("commentAvatarButton"));
    avatarButton->setGeometry(avatarFrame.toRect());
    // The tag carries the index back to pushUserInfo, which checks it against the list current at
    // the time of the tap.
    avatarButton->setTag(num);
    avatarButton->setAction([this](Button* button) { pushUserInfo(button->tag()); });
    // The certification badge appears only when the commenter has a real name. It overlaps the
    // avatar's bottom-right corner by 10.
    if (!model.real_name.isEmpty()) {
        ImageView* badge = imageView(row, QRectF(avatarFrame.right() - 10, avatarFrame.bottom() - 10, 12, 12),
                                     QStringLiteral("certification_26"));
        badge->setObjectName(QStringLiteral("commentBadge"));
        badge->setCornerRadius(6);
        badge->setClipsToBounds(true);
    }

    // Measured from the nickname alone, before ":" is added, then capped at W − 50 and widened by
    // 5.
    const double nameWidth = std::min(sizeWithText(model.nickname, systemFont(13), W - 50).width(), W - 50) + 5;
    label(row, QRectF(0.1493 * W, 0.0373 * W, nameWidth, 12), QStringLiteral("%1:").arg(model.nickname), systemFont(11),
          grey(98))
        ->setObjectName(QStringLiteral("commentName"));
    Label* text = label(row, QRectF(0.1493 * W, 0.0587 * W + 12, W * 2 / 3, textHeight), model.comment, commentFont(),
                        grey(153));
    text->setObjectName(QStringLiteral("commentText"));
    // With no line limit, the text wraps over the full height measured by commentTextHeight.
    text->setNumberOfLines(0);
    // A separator line at the row's bottom edge, from the text column to the screen's right edge.
    colouredView(row, QRectF(0.1493 * W, textHeight + 0.0907 * W + 12, W - 0.1493 * W, 1), grey(240));

    const double countRight = W - 29.5 - 0.016 * W;
    // The count starts empty; showLike fills it in from the list.
    Label* count = label(row, QRectF(countRight - 40, 0.048 * W, 40, 10), QString(), systemFont(9), grey(153),
                         Qt::AlignRight | Qt::AlignVCenter);
    count->setObjectName(QStringLiteral("likeCount"));
    // The comment's time is taken as a whole number before it is turned into relative wording.
    label(row, QRectF(W - 13 - 80, 0.048 * W + 10 + 6, 80, 10),
          Task_DetailsLogic::relativeTime(Task_DetailsLogic::wholeNumber(model.time)), systemFont(9), grey(153),
          Qt::AlignRight | Qt::AlignVCenter)
        ->setObjectName(QStringLiteral("commentTime"));

    auto* like = new Button(Button::Kind::Custom, row);
    like->setObjectName(QStringLiteral("likeButton"));
    like->setGeometry(QRectF(W - 41.5, 0.0293 * W - 12, 40.5, 40.5).toRect());
    // Rows are built in index order, so the list grows by one slot at a time. Grow-on-demand also
    // covers any other order.
    if (num >= m_likeRows.size())
        m_likeRows.resize(num + 1);
    m_likeRows[num] = {like, count};
    // The like picture, count and tap action come from the list entry, not from this row's
    // arguments.
    showLike(num);
    row->show();
    return row;
}

void Task_DetailsViewController::showLike(int index)
{
    // Indexes beyond either list are ignored; this happens after the list has been replaced by a
    // shorter one.
    if (index < 0 || index >= m_commentArry.size() || index >= m_likeRows.size())
        return;
    const commentModel& model = m_commentArry.at(index);
    const LikeRow& row = m_likeRows.at(index);
    // The row's views may already be deleted along with an old comment area.
    if (row.count)
        row.count->setText(model.like);
    if (!row.button)
        return;
    // A comment not liked yet takes a like; a liked one shows it and does nothing.
    const bool liked = model.already_like != QLatin1String("0");
    // Any value other than "0", including an empty one, counts as liked.
    row.button->setImage(Images::named(liked ? QStringLiteral("icon_good_p") : QStringLiteral("icon_good_n-0")));
    // Clearing the selection here is what lets a like that was undone by putBack be sent again.
    // getLike sets it again after calling this.
    row.button->setSelected(false);
    // A liked comment gets an empty action, so tapping it does nothing.
    if (liked)
        row.button->setAction(Button::Action());
    else
        row.button->setAction([this, index] { getLike(index); });
}

void Task_DetailsViewController::pushUserInfo(int index)
{
    // An index carried by a tag from an older list is ignored once it is out of range.
    if (index < 0 || index >= m_commentArry.size())
        return;
    const commentModel& model = m_commentArry.at(index);
    // Opens the chat with the commenter, titled with their nickname.
    openChat(model.user_id, model.nickname);
}

// ---- Likes

void Task_DetailsViewController::getLike(int index)
{
    if (index < 0 || index >= m_commentArry.size() || index >= m_likeRows.size())
        return;
    // A comment is liked once while its row is shown.
    const QPointer<Button> button = m_likeRows.at(index).button;
    // A selected button means a like has already gone out for this row, so a second tap before the
    // answer stops here.
    if (!button || button->isSelected())
        return;
    // The like counts at once, in the list the rows are drawn from, so that a row drawn again
    // before the list is reloaded still shows it.
    commentModel& model = m_commentArry[index];
    // A copy of the entry as it was, used to restore it if the like fails.
    const commentModel before = model;
    // The count is raised locally, and the entry is marked liked before the server answers.
    model.like = Task_DetailsLogic::raisedLikeCount(before.like);
    model.already_like = QStringLiteral("1");
    showLike(index);
    button->setSelected(true);

    // A like the server did not take is undone, and can be tried again; unless a new list has
    // come since, which tells what the server holds.
    const int list = m_commentListVersion;
    // putBack uses `this` directly. The request callbacks that call it hold `self`, which keeps
    // the screen alive until then.
    const auto putBack = [this, index, list, before] {
        if (list != m_commentListVersion || index >= m_commentArry.size())
            return;
        m_commentArry[index].like = before.like;
        m_commentArry[index].already_like = before.already_like;
        // Redrawing also clears the button's selection, so the like can be tried again.
        showLike(index);
    };
    auto self = std::static_pointer_cast<Task_DetailsViewController>(shared_from_this());
    QVariantMap params{{QStringLiteral("comment_id"), before.comment_id}};
    params.insert(ApiRequest::sessionParams());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/mission/like"), params,
        [self, putBack](const QJsonObject& answer) {
            // For this request the expired session is detected by likeSessionExpired, and the like
            // is left as it is shown.
            if (Task_DetailsLogic::likeSessionExpired(answer)) {
                Session::sessionExpiryReaction();
                return;
            }
            // Any other non-success answer restores the count and the not-liked state.
            if (!ApiResponse::isSuccess(answer))
                putBack();
        },
        [self, putBack](const HttpError&) {
            // On a network failure the like is restored first, then the toast is shown.
            putBack();
            Toast::showText(self->view(), networkFailureText(), 2.0);
        });
}

// ---- Writing a comment

void Task_DetailsViewController::sendcomment()
{
    // Nothing happens while an earlier comment awaits its answer, or once the field has gone.
    if (m_writing || !m_textView)
        return;
    // Read here, on the main thread, before the request leaves for the background queue.
    const QString text = m_textView->text();
    // A blank comment only shows a toast on the key window, and nothing is sent.
    if (Task_DetailsLogic::isBlankComment(text)) {
        Toast::showText(Window::keyWindow(), QStringLiteral("请输入评论信息"), 1.0);
        return;
    }
    m_textView->resignFirstResponder();
    // The sofa and its text are removed at once. The area is drawn again by the failure paths or
    // by the list that comes after a success.
    for (QWidget* empty : {static_cast<QWidget*>(m_sofa.data()), static_cast<QWidget*>(m_sofalabel.data())}) {
        if (empty) {
            empty->hide();
            empty->deleteLater();
        }
    }

    // Cleared by writeEnded on every outcome, both the answer and the failure, including an
    // expired session.
    m_writing = true;
    const auto nav = navigationController();
    // When a navigation controller exists the spinner covers its view, so the bar above is blocked
    // too; otherwise it covers the screen's view.
    m_sending = Spinner::showOver(nav ? nav->view() : view(), QStringLiteral("发送中..."));
    auto self = std::static_pointer_cast<Task_DetailsViewController>(shared_from_this());
    // A copy of the id, so the background work does not read a member of the screen.
    const QString missionId = m_mission_id;
    env::scheduler().background([self, text, missionId]() mutable {
        QVariantMap params{{QStringLiteral("comment"), text}, {QStringLiteral("mission_id"), missionId}};
        params.insert(ApiRequest::sessionParams());
        ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/mission/add_comment"), params,
                        [self](const QJsonObject& answer) { self->didWriteComment(answer); },
                        [self](const HttpError&) {
                            // On failure the flag and spinner are cleared, and the area is redrawn
                            // so the sofa comes back when the list is empty.
                            self->writeEnded();
                            Toast::showText(self->view(), networkFailureText(), 2.0);
                            self->addTanleView();
                        });
        // The screen goes back to the main thread, where it may be released.
        env::scheduler().main([self = std::move(self)] {});
    });
}

void Task_DetailsViewController::writeEnded()
{
    // Releases the send guard and removes the spinner if it is still shown.
    m_writing = false;
    if (m_sending)
        m_sending->dismiss();
}

void Task_DetailsViewController::didWriteComment(const QJsonObject& answer)
{
    writeEnded();
    // With an expired session the written text stays in the field, and the area is not redrawn.
    if (Session::reactToExpiry(answer))
        return;
    if (!ApiResponse::isSuccess(answer)) {
        // Not written: the text stays for another try, and the area shows what it showed.
        Toast::showText(view(), ApiResponse::message(answer), 1.0);
        addTanleView();
        return;
    }
    Toast::showImage(view(), Images::named(QStringLiteral("Checkmark")), QStringLiteral("评论成功"), 1.0);
    if (m_textView) {
        // The field is emptied rather than set back to the hint.
        m_textView->setText(QString());
        const QRect frame = m_textView->geometry();
        // Shrinks the field to 30 high with its bottom edge kept; QRect's bottom() is one less
        // than that edge. For example, y 7, height 35 → bottom() 41 → new y 12, height 30, edge
        // still at 42.
        m_textView->setGeometry(frame.x(), frame.bottom() + 1 - 30, frame.width(), 30);
    }
    // Reloads the list so the new comment appears. The new number also drops any list request
    // still outstanding.
    getRequestcomment();
}
