/*
 * Shows a chat partner's profile in a grouped table of three sections with two rows each. The
 * header row is filled from the name and avatar URL set by the chat, and the other five rows from
 * the first record of one profile request made when the view loads. Rows are drawn empty until the
 * answer arrives; a successful answer replaces the records and reloads the table.
 */
#include "messages/UserMsgController.h"

#include "messages/UserMsgCell.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/SaturatedNumber.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"

namespace {

constexpr double kToastSeconds = 2.0;
constexpr double kHeaderRowHeight = 80;
constexpr double kRowHeight = 45;
// Sections get a header just above zero high, so the 7-point footers are what space them apart.
constexpr double kNoSectionHeader = 0.000001;
constexpr double kSectionFooter = 7;

bool isHeaderRow(const IndexPath& indexPath)
{
    return indexPath.section == 0 && indexPath.row == 0;
}

// The label, then the value and what follows it; a missing value shows the light-grey
// "用户未填写该项" alone.
AttributedString labelled(const QString& label, const std::optional<QString>& value, const QString& suffix = {})
{
    if (value)
        return AttributedString(label + *value + suffix);
    AttributedString text(label + UserMsgController::kNotFilledText);
    // Only the placeholder is grey: for "姓名： " the colour runs from offset 4 over the
    // placeholder's 7 characters.
    text.addColor(int(label.size()), int(UserMsgController::kNotFilledText.size()), Colors::systemLightGray);
    return text;
}

// A text read as a whole number the way the server's numbers are written: leading blanks, a
// sign, then digits up to the first other character; 0 when there are none.
qint64 leadingInteger(const QString& text)
{
    return SaturatedNumber::leading(text);
}

}  // namespace

UserMsgController::UserMsgController() = default;

UserMsgController::~UserMsgController()
{
    // The table is detached from this object before it goes, so it calls nothing on a destroyed
    // controller.
    if (m_tableV) {
        m_tableV->setDataSource(nullptr);
        m_tableV->setDelegate(nullptr);
    }
}

void UserMsgController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    createViews();
}

void UserMsgController::createViews()
{
    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("userMsgTable"));
    // The stack gives the view its height when it shows it; the window's height until then.
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setTableFooterView(new QWidget);
    table->setDataSource(this);
    table->setDelegate(this);
    table->show();
    m_tableV = table;
    m_dataArr.clear();
    netRequest();
}

void UserMsgController::viewDidLayoutSubviews()
{
    BaseviewController::viewDidLayoutSubviews();
    if (m_tableV)
        m_tableV->setGeometry(0, 0, Window::screenSize().width(), view()->height());
}

void UserMsgController::netRequest()
{
    QVariantMap params{{QStringLiteral("user_id"), m_user_ID}};
    params.insert(ApiRequest::sessionParams());
    // The request holds a shared reference, so the controller stays alive until either callback
    // has run.
    auto self = std::static_pointer_cast<UserMsgController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/get_user_info"), params,
        [self](const QJsonObject& answer) {
            // An answer the server marks as failed is ignored silently, and the rows keep what
            // they had.
            if (!ApiResponse::isSuccess(answer))
                return;
            self->m_dataArr = ModelMapper::list<UserMsgModel>(answer.value(QLatin1String("data")));
            if (self->m_tableV)
                self->m_tableV->reloadData();
        },
        [self](const HttpError&) {
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), kToastSeconds);
        });
}

// ---- The rows

QString UserMsgController::sexText(const std::optional<QString>& sex)
{
    // A missing sex, or any value read as 0 (such as "0" or text without digits), gives "女"; "1"
    // gives "男".
    return sex && leadingInteger(*sex) != 0 ? QStringLiteral("男") : QStringLiteral("女");
}

AttributedString UserMsgController::rowText(const std::optional<UserMsgModel>& record, const IndexPath& indexPath)
{
    if (!record)
        return {};
    // Two rows per section give each row its own number: (0,1) is 1, the name, up to (2,1), which
    // is 5, the phone. The header (0,0) is 0 and gets empty text.
    switch (indexPath.section * 2 + indexPath.row) {
    case 1:
        return labelled(QStringLiteral("姓名： "), record->auth_real_name);
    case 2:
        return AttributedString(QStringLiteral("性别： ") + sexText(record->sex));
    case 3:
        return labelled(QStringLiteral("年龄： "), record->age, QStringLiteral("岁"));
    case 4:
        return labelled(QStringLiteral("学校： "), record->sh_school);
    case 5:
        return labelled(QStringLiteral("电话号码： "), record->username);
    default:
        return {};
    }
}

int UserMsgController::numberOfSectionsInTableView(TableView&)
{
    return 3;
}

int UserMsgController::numberOfRowsInSection(TableView&, int)
{
    return 2;
}

double UserMsgController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return isHeaderRow(indexPath) ? kHeaderRowHeight : kRowHeight;
}

double UserMsgController::heightForHeaderInSection(TableView&, int)
{
    return kNoSectionHeader;
}

double UserMsgController::heightForFooterInSection(TableView&, int)
{
    return kSectionFooter;
}

TableViewCell* UserMsgController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A reused cell may have been the header or a text row; the show methods reset it either way.
    auto* cell = dynamic_cast<UserMsgCell*>(tableView.dequeueReusableCell(UserMsgCell::kReuseIdentifier));
    if (!cell)
        cell = new UserMsgCell;
    if (isHeaderRow(indexPath)) {
        cell->showHeader(m_headPic, m_userName);
    } else {
        const std::optional<UserMsgModel> record =
            m_dataArr.isEmpty() ? std::nullopt : std::optional<UserMsgModel>(m_dataArr.first());
        cell->showText(rowText(record, indexPath));
    }
    return cell;
}
