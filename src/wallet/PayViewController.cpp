/*
 * Runs the payment screen. viewDidLoad lays out the order amount, a three-row method table and the
 * pay button, and subscribes to the WeChat result notification; each appearance reloads the
 * balance into m_yemonge and the balance row's label. TJ refuses while any payment is under way or
 * the amount is zero, then hands Alipay or WeChat to the ProviderPayment member or opens the
 * password overlay for the balance. Six characters typed into that overlay's CustomKey send a
 * balance_pay request guarded by m_balancePaying, and a success pops to the navigation root.
 */
#include "wallet/PayViewController.h"

#include "platform/core/Environment.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SaturatedNumber.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/Money.h"
#include "shell/Session.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"
#include "shell/widgets/ImageHelper.h"
#include "wallet/CustomKey.h"
#include "wallet/PayTableViewCell.h"
#include "wallet/PaymentChecks.h"

#include <QFontMetricsF>
#include <QJsonValue>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcPay, "quillora.wallet.pay")

const char* const kZeroAmountText = "金额不能为0元";
const char* const kInsufficientText = "您的余额不足请充值";

struct MethodRow {
    const char* icon;
    const char* name;
};
// Rows follow the Method enum, Alipay 0, WeChat Pay 1, Balance 2, because cellForRowAtIndexPath
// indexes this table by row and compares the row with m_currentSelectIndex.
constexpr MethodRow kRows[] = {
    {"zhifubao", "支付宝支付"},
    {"weixin", "微信支付"},
    {"wallet", "余额支付"},
};

// An amount in cents: plain amounts exactly, other decimal texts rounded to the cent. A text
// that holds no number counts as nothing to compare, and the server decides.
qint64 amountInCents(const QString& amount)
{
    // Texts that PaymentChecks refuses, such as "1.005" or more than fifteen whole digits, fall
    // through to Money::parseCents.
    if (const auto cents = PaymentChecks::cents(amount))
        return *cents;
    return Money::parseCents(amount).value_or(0);
}

// Returns the new label so a caller can go on to set more on it, as the amount label does with its
// object name.
Label* makeLabel(QWidget* parent, const QRectF& frame, const QString& text, const QFont& font, const QColor& color,
                 Qt::Alignment alignment)
{
    auto* label = new Label(text, parent);
    label->setGeometry(frame.toRect());
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

PayViewController::PayViewController() = default;

PayViewController::~PayViewController()
{
    // The table may outlive the screen for a moment; it must not ask a screen that is gone.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

// ---- Loading and appearing

void PayViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("支付"));
    // The frames below count from the window's top; the method list keeps its rows at its top.
    setAutomaticallyAdjustsScrollViewInsets(false);
    buildLayout();
    // The balance row starts chosen, so its check mark is drawn when the table first builds it.
    m_currentSelectIndex = Balance;
    // The screen keeps no WeChat state of its own; every result goes through dealWXpayResult to
    // m_payment.
    m_weChatToken = env::notifications().observe(kWeChatResultNotification,
                                                 [this](const Notification& n) { dealWXpayResult(n); });
}

void PayViewController::buildLayout()
{
    QWidget* root = view();
    const int W = Window::screenSize().width();

    auto* header = new QWidget(root);
    header->setObjectName(QStringLiteral("payHeader"));
    // The blocks stack without gaps: header 64–162, caption 162–192, table 192–372 (three 60-point
    // rows), note 372–412; the pay button sits at 492.
    header->setGeometry(0, 64, W, 98);
    fillBackground(header, Qt::white);
    // The caption's frame is (0, 26, W, 12), lower than its 17-point text, which the phone draws
    // overflowing about the frame's middle; a widget paints only inside itself, so the frame
    // grows to the text's height about the same middle.
    const double captionHeight = QFontMetricsF(systemFont(17)).height();
    // 26 + 6 = 32 is the middle of the 12-high frame; a 20-point line height, for example, gives a
    // frame from 22 to 42.
    makeLabel(header, QRectF(0, 26 + 6 - captionHeight / 2, W, captionHeight), QStringLiteral("订单金额"), systemFont(17),
              getColor(QStringLiteral("#c7c7c7")), Qt::AlignCenter);
    QFont amountFont(QStringLiteral("Helvetica"));
    amountFont.setPixelSize(20);
    amountFont.setBold(true);
    // m_money is read only here, so setMoney must come before the view loads; a later change is
    // not shown in this label.
    makeLabel(header, QRectF(0, 40, W, 20), QStringLiteral("¥%1").arg(m_money), amountFont,
              getColor(QStringLiteral("#a16dda")), Qt::AlignCenter)
        ->setObjectName(QStringLiteral("payAmount"));

    makeLabel(root, QRectF(15, 162, W, 30), QStringLiteral("选择支付方式"), systemFont(14), Qt::black,
              Qt::AlignLeft | Qt::AlignVCenter);

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("payMethods"));
    table->setGeometry(0, 192, W, 180);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setRowHeight(PayTableViewCell::kHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableview = table;

    makeLabel(root, QRectF(0, 372, W, 40), QStringLiteral("预付工资根据实际情况多退少补"), systemFont(13),
              QColor(128, 128, 128), Qt::AlignCenter);

    // The button only calls TJ, which makes every check before any payment starts.
    Button* payButton = Customkongjian::createButtonWithFrame(QRectF(15, 492, W - 30, 40), [this](Button*) { TJ(); },
                                                              100, QString(), QStringLiteral("立即支付"), 16, false,
                                                              true, 4, root);
    payButton->setObjectName(QStringLiteral("payButton"));
    payButton->setTitleColor(Qt::white);
    payButton->setBackgroundImage(QPixmap::fromImage(imageWithColor(getColor(QStringLiteral("#a16dda")))));
}

void PayViewController::viewWillAppear(bool animated)
{
    BaseviewController::viewWillAppear(animated);
    // Reloading on each appearance lets a balance changed elsewhere show when the screen returns.
    loadBalance();
}

void PayViewController::loadBalance()
{
    // shared_from_this requires the screen to be owned by a std::shared_ptr here; self keeps it
    // alive until a callback has run.
    auto self = std::static_pointer_cast<PayViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/user"), ApiRequest::sessionParams(),
        [self](const QJsonObject& answer) {
            if (Session::reactToExpiry(answer))
                return;
            if (!ApiResponse::isSuccess(answer))
                return;
            const auto balance = ModelMapper::number(answer.value(QLatin1String("data")).toObject().value(QLatin1String("balance")));
            // A failed answer or one without a readable number leaves m_yemonge as it was, so an
            // earlier balance stays shown.
            if (!balance) {
                qCInfo(lcPay) << "balance answer without a readable balance";
                return;
            }
            // The balance is kept even when the row has no label yet; cellForRowAtIndexPath shows
            // it when it builds the row.
            self->m_yemonge = balance;
            if (self->m_YE)
                showBalance(self->m_YE, *balance);
        },
        [self](const HttpError&) {
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}

void PayViewController::showBalance(Label* label, double balance)
{
    // An amount is shown whole: the label keeps its right edge beside the check mark and widens
    // to the left by what the text needs, as far as the method's name.
    const QString text = QString::asprintf("余额: ¥%.2f", balance);
    label->setText(text);
    // right is where the check image starts. On a 375-wide screen right is 325 and the widest
    // allowed is 325 − 164 = 161, so a text needing 130 gets width 130 at x 195, and one needing
    // 80 still gets the 100-wide minimum.
    const int right = Window::screenSize().width() - 50;
    const int needed = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text))) + 2;
    const int width = std::clamp(needed, 100, right - PayTableViewCell::kNameRight);
    label->setGeometry(right - width, 0, width, PayTableViewCell::kHeight);
}

// ---- The method list

int PayViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(std::size(kRows));
}

double PayViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return PayTableViewCell::kHeight;
}

TableViewCell* PayViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const int W = Window::screenSize().width();
    // Each call makes a new cell, so its check image and SelectType are set from
    // m_currentSelectIndex every time the row is drawn.
    auto* cell = new PayTableViewCell(W);
    const MethodRow& row = kRows[indexPath.row];
    cell->Image()->setImageNamed(QString::fromLatin1(row.icon));
    cell->lable()->setText(QString::fromUtf8(row.name));

    // Draws the divider at the row's bottom edge (59.5 of 60), since buildLayout turns the table's
    // separators off.
    colouredView(cell->contentView(), QRectF(0, 59.5, W, 0.5), getColor(QStringLiteral("#d9d9d9")));

    if (indexPath.row == Balance) {
        // The balance label is made anew with its row; it shows the balance known so far.
        auto* balance = makeLabel(cell->contentView(), QRectF(W - 150, 0, 100, 60), QString(), systemFont(11),
                                  QColor(128, 128, 128), Qt::AlignCenter);
        balance->setObjectName(QStringLiteral("YE"));
        if (m_yemonge)
            showBalance(balance, *m_yemonge);
        // m_YE points to the newest balance label; a rebuilt row replaces it, and loadBalance
        // writes into whichever is current.
        m_YE = balance;
    }

    const bool chosen = indexPath.row == m_currentSelectIndex;
    cell->btnimge()->setImageNamed(chosen ? QStringLiteral("circle_check") : QStringLiteral("circle_uncheck"));
    cell->setSelectType(chosen ? 1 : 0);
    return cell;
}

void PayViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Tapping the chosen row again changes nothing.
    if (indexPath.row == m_currentSelectIndex)
        return;
    if (auto* tapped = dynamic_cast<PayTableViewCell*>(tableView.cellForRowAtIndexPath(indexPath));
        tapped && tapped->SelectType() == 0) {
        tapped->btnimge()->setImageNamed(QStringLiteral("circle_check"));
        tapped->setSelectType(1);
    }
    // The old row is looked up while m_currentSelectIndex still names it; the index moves only
    // after both cells are repainted. Each cell is checked before use, and SelectType keeps a mark
    // from being set twice.
    if (auto* previous = dynamic_cast<PayTableViewCell*>(tableView.cellForRowAtIndexPath({0, m_currentSelectIndex}));
        previous && previous->SelectType() == 1) {
        previous->btnimge()->setImageNamed(QStringLiteral("circle_uncheck"));
        previous->setSelectType(0);
    }
    m_currentSelectIndex = indexPath.row;
}

// ---- Paying

bool PayViewController::isPaying() const
{
    return m_payment.isPaying() || m_balancePaying;
}

void PayViewController::TJ()
{
    // A press during any payment is only logged, so repeated taps cannot start a second order.
    if (isPaying()) {
        qCInfo(lcPay) << "a payment is under way; no other starts";
        return;
    }
    // Only plain amounts worth 0 cents stop here ("0", "0.00"); a text that cannot be read passes
    // on.
    if (PaymentChecks::isZeroAmount(m_money)) {
        Toast::showText(view(), QString::fromUtf8(kZeroAmountText), 1.0);
        return;
    }
    if (m_currentSelectIndex == Balance)
        balance_pay();
    else
        startProviderPayment(m_currentSelectIndex);
}

void PayViewController::startProviderPayment(int method)
{
    // Any row other than Alipay goes to WeChat; the amount text and mission id are passed as they
    // stand.
    m_payment.start(shared_from_this(),
                    method == Alipay ? ProviderPayment::Provider::Alipay : ProviderPayment::Provider::WeChat,
                    {{QStringLiteral("mission_id"), m_mission_id}, {QStringLiteral("pay_money"), m_money}});
}

void PayViewController::balance_pay()
{
    QWidget* root = view();
    auto* overlay = new QWidget(root);
    overlay->setObjectName(QStringLiteral("BG"));
    // The overlay covers the whole root view, so nothing behind it can be tapped while it is open.
    overlay->setGeometry(root->rect());
    fillBackground(overlay, QColor(128, 128, 128, 102));
    // Presses on the overlay stay with it: the screen behind takes none of them.
    overlay->setAttribute(Qt::WA_NoMousePropagation);
    QPointer<QWidget> guard(overlay);
    // The tap handler holds a QPointer to its own overlay, so tapping an overlay that is no longer
    // current removes only that one and leaves m_BG alone.
    new TapGesture(overlay, [this, guard] { closeOverlay(guard.data()); });
    overlay->show();
    m_BG = overlay;

    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();
    // Centred across, 300 by 160, its top 100 above the screen's middle: with W 375 and H 667 the
    // frame starts at (37.5, 233.5), which toRect rounds to (38, 234).
    auto* popup = new CustomKey(QRectF((W - 300) / 2.0, H / 2.0 - 100, 300, 160).toRect(), 6,
                                CustomKey::kPasswordPopup, overlay);
    m_text = popup;
    // Only this popup's keystrokes count.
    m_customKeyToken = env::notifications().observe(CustomKey::kNotification,
                                                    [this](const Notification& n) { pay(n); }, popup);
    popup->show();
}

void PayViewController::tap()
{
    closeOverlay(m_BG.data());
}

void PayViewController::closeOverlay(QWidget* overlay)
{
    if (!overlay)
        return;
    // Only the current overlay clears the screen's popup state; any other is only hidden and
    // deleted.
    if (overlay == m_BG.data()) {
        m_customKeyToken.reset();
        m_text = nullptr;
        m_BG = nullptr;
    }
    // The tap that closes it may still be running in it.
    overlay->hide();
    overlay->deleteLater();
}

void PayViewController::pay(const Notification& notification)
{
    // Notifications from any other popup, or after the overlay has closed, are ignored.
    if (!m_text || notification.sender != m_text.data())
        return;
    const QString typed = notification.object.toString();
    // Every change of the popup's text arrives here; nothing is sent until exactly six characters
    // are typed.
    if (typed.size() != 6)
        return;
    PayPassword(typed);
}

void PayViewController::PayPassword(const QString& password)
{
    if (m_balancePaying) {
        qCInfo(lcPay) << "a balance payment is being answered; no other starts";
        return;
    }
    // Held as QPointers so a toast that ends after the popup or overlay is gone touches nothing.
    const QPointer<CustomKey> popup = m_text;
    const QPointer<QWidget> overlay = m_BG;
    auto self = std::static_pointer_cast<PayViewController>(shared_from_this());

    // The balance in cents, rounded: 12.3 × 100 is not exactly 1230 in floating point, and
    // rounding makes it 1230. No loaded balance, or one SaturatedNumber cannot convert, counts as
    // 0, so any amount above zero is refused here.
    const qint64 balance = m_yemonge ? SaturatedNumber::fromDouble(std::round(*m_yemonge * 100.0)).value_or(0) : 0;
    if (amountInCents(m_money) > balance) {
        // After the insufficient-balance toast the typed text is cleared and the overlay closed.
        Toast::showText(view(), QString::fromUtf8(kInsufficientText), 1.0, [self, popup, overlay] {
            if (popup)
                popup->clearText();
            self->closeOverlay(overlay.data());
        });
        return;
    }

    // Set before the request and cleared only on a refused payment or a network error; after a
    // success it stays set while the screen leaves.
    m_balancePaying = true;
    // The password is registered with LogScrubber for the request's life and removed in both
    // callbacks.
    LogScrubber::addSecret(password);
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("batch_id"), m_batch_id);
    params.insert(QStringLiteral("pay_password"), password);
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/balance_pay"), params,
        [self, password, popup, overlay](const QJsonObject& answer) {
            LogScrubber::removeSecret(password);
            const bool paid = ApiResponse::isSuccess(answer);
            // The server's message is shown in both outcomes; what follows runs in the toast's
            // callback.
            Toast::showText(self->view(), ApiResponse::message(answer), 1.0, [self, paid, popup, overlay] {
                if (paid) {
                    // Paid: the screen goes; it takes no further password.
                    self->closeOverlay(overlay.data());
                    self->successANDturntoHelpVC();
                    return;
                }
                if (popup)
                    popup->clearText();
                // The flag clears only after the toast, so a password typed during it is refused
                // by the check at the top.
                self->m_balancePaying = false;
            });
        },
        [self, password](const HttpError&) {
            LogScrubber::removeSecret(password);
            // A network error leaves the overlay open and its text as typed; only the flag and a
            // toast change.
            self->m_balancePaying = false;
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 1.0);
        });
}

// ---- WeChat's result

void PayViewController::dealWXpayResult(const Notification& notification)
{
    m_payment.weChatResult(notification.object.toString());
}

void PayViewController::successANDturntoHelpVC()
{
    // Called both after a balance payment and by m_payment after a provider payment; without a
    // navigation controller nothing happens.
    if (auto nav = navigationController())
        nav->popToRootViewController(true);
}
