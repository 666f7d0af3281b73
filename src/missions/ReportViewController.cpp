/*
 * Lets the user pick one of six fixed report reasons in a table that does not scroll, then submits
 * that reason for a mission. Tapping a row stores its text in m_content and moves the single check
 * mark to that row; Submit sends the mission id and that text. m_submitting blocks presses while a
 * report is out, and m_submitted blocks them for good once one is accepted. After an accepted
 * report the screen calls popIfOnTop when its toast ends, if the screen still exists.
 */
#include "missions/ReportViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcReport, "quillora.missions.report")

const QColor kTextGrey(63, 63, 63);
constexpr double kToastSeconds = 2.0;
constexpr double kRowHeight = TableView::kDefaultRowHeight;

}  // namespace

ReportViewController::ReportViewController()
    : m_reportArray{QStringLiteral("骚扰信息"), QStringLiteral("色情相关"), QStringLiteral("政治敏感"),
                    QStringLiteral("垃圾广告"), QStringLiteral("欺诈骗钱"), QStringLiteral("违法（暴力恐怖、违禁品等）")}
{
    createBarButtons();
    // Loading the view here runs the base screen's set-up before the screen is on a stack, so
    // the back button above is the one that stands.
    createViews();
}

ReportViewController::~ReportViewController()
{
    // The table may outlive this controller as a child of its view; detaching it stops calls into
    // a destroyed object.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void ReportViewController::createBarButtons()
{
    auto* submit = new Button(Button::Kind::Custom);
    submit->setObjectName(QStringLiteral("reportSubmit"));
    // The bar takes the button at this 50 by 40 size as its custom view.
    submit->resize(50, 40);
    submit->setTitle(QStringLiteral("提交"));
    submit->setTitleFont(systemFont(16));
    submit->setTitleColor(kTextGrey);
    // The title leans to the right of its button, towards the screen's edge, as far as the
    // button lets it: the bar already keeps the button near the edge, and a title shifted
    // past the button's bounds would be cut off.
    submit->setTitleEdgeInsets(QMarginsF(18, 0, 0, 0));
    submit->setAction([this] { Submit(); });
    navigationItem().setRightItem(BarButtonItem::withCustomView(submit));
    navigationItem().setLeftItem(
        BarButtonItem::withImage(QStringLiteral("back.png"), BarButtonItem::Style::Plain, [this] { backBarButtonPressed(); }));
}

void ReportViewController::createViews()
{
    QWidget* root = view();
    // The frames below count from the window's top; the reasons sit exactly in their table.
    setAutomaticallyAdjustsScrollViewInsets(false);
    // The width is read once; the header and the table keep it.
    const int W = Window::screenSize().width();

    auto* header = new Label(QStringLiteral("  请选择举报原因"), root);
    // The header begins at y 64 and is 33 high, so the table right under it starts at 97.
    header->setGeometry(0, 64, W, 33);
    header->setFont(systemFont(11));
    header->setTextColor(QColor(153, 153, 153));
    header->setBackgroundColor(QColor(240, 240, 240));

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("reportReasons"));
    // Six rows of kRowHeight each make the table exactly as tall as its reasons, which is why
    // scrolling can be turned off.
    table->setGeometry(0, 97, W, int(kRowHeight * m_reportArray.size()));
    table->setScrollEnabled(false);
    table->setDataSource(this);
    table->setDelegate(this);
    m_table = table;
}

ImageView* ReportViewController::littlePic()
{
    // The mark is made on first use and reused after that, so one tick moves between rows; if it
    // is destroyed, QPointer turns null and a new one is made.
    if (!m_littlePic) {
        auto* mark = new ImageView;
        mark->setObjectName(QStringLiteral("littlePic"));
        mark->setImageNamed(QStringLiteral("icon_selected-0"));
        m_littlePic = mark;
    }
    return m_littlePic.data();
}

// ---- The reasons

int ReportViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_reportArray.size());
}

TableViewCell* ReportViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("cell");
    TableViewCell* cell = tableView.dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Default, identifier);
    cell->textLabel()->setText(m_reportArray.value(indexPath.row));
    cell->textLabel()->setFont(systemFont(14));
    cell->textLabel()->setTextColor(kTextGrey);
    return cell;
}

void ReportViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    m_content = m_reportArray.value(indexPath.row);
    const int W = Window::screenSize().width();
    // The frame is in the table's content coordinates: 46 in from the right edge and 16 down into
    // the tapped row, so row 2 on a 375-wide screen puts it at x 329, y 16 + 2 × kRowHeight.
    const QRectF frame(W - 46, 16 + kRowHeight * indexPath.row, 16, 11.5);
    ImageView* mark = littlePic();
    // On the first tap the mark has no parent and is added to the content; later taps only move
    // it.
    if (mark->parent())
        tableView.setContentSubviewFrame(mark, frame);
    else
        tableView.addContentSubview(mark, frame);
    mark->show();
}

// ---- Sending

QVariantMap ReportViewController::reportParams(qint64 missionId, const QString& content)
{
    // The mission id is sent as decimal text.
    return {{QStringLiteral("mission_id"), QString::number(missionId)}, {QStringLiteral("content"), content}};
}

QString ReportViewController::answerText(const QJsonObject& answer)
{
    if (ApiResponse::isSuccess(answer))
        return kSubmittedText;
    const QString message = ApiResponse::message(answer);
    // A failed answer shows the server's message, or kRefusedText when that message is empty.
    return message.isEmpty() ? kRefusedText : message;
}

void ReportViewController::Submit()
{
    // A report being answered, or one already accepted, blocks every later press.
    if (m_submitting || m_submitted) {
        qCInfo(lcReport) << "a report is being answered or was accepted; no other is sent";
        return;
    }
    // m_content stays empty until a row is tapped, so this asks the user for a reason first.
    if (m_content.isEmpty()) {
        Toast::showText(view(), kNoReasonText, kToastSeconds);
        return;
    }

    m_submitting = true;
    QVariantMap params = reportParams(m_mission_id, m_content);
    params.insert(ApiRequest::sessionParams());
    auto self = std::static_pointer_cast<ReportViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::defaultBaseUrl(), QStringLiteral("v3/mission/report_mission"), params,
        [self](const QJsonObject& answer) {
            // Cleared first in both callbacks, so a rejected or failed report can be sent again.
            self->m_submitting = false;
            // A rejection leaves m_submitted false, so the user can choose again and resubmit.
            if (!ApiResponse::isSuccess(answer)) {
                Toast::showText(self->view(), answerText(answer), kToastSeconds);
                return;
            }
            self->m_submitted = true;
            // The toast's callback holds only a weak pointer, so the screen may be destroyed
            // before the toast ends, and then nothing is popped.
            std::weak_ptr<ReportViewController> weak = self;
            Toast::showText(self->view(), kSubmittedText, kToastSeconds, [weak] {
                if (auto screen = weak.lock())
                    screen->popIfOnTop();
            });
        },
        [self](const HttpError&) {
            self->m_submitting = false;
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), kToastSeconds);
        });
}

