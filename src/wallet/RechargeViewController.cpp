/*
 * Builds the recharge screen and turns a tap on a payment row into a provider payment. The amount
 * comes from the text field, which a preset button fills with its title. A row tap checks that no
 * payment is under way and that the amount is neither zero nor blank, then hands the amount and
 * provider to ProviderPayment. The WeChat result notification observed from viewDidLoad goes to
 * that same payment, whose success pops back one screen.
 */
#include "wallet/RechargeViewController.h"

#include "platform/core/Environment.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "wallet/PayViewController.h"
#include "wallet/PaymentChecks.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcRecharge, "quillora.wallet.recharge")

const char* const kZeroAmountText = "金额不能为0元";
const char* const kEmptyAmountText = "请输入金额";

// The titles of the six preset buttons in grid order; each title also becomes the amount in the
// field.
const char* const kPresets[] = {"50", "100", "150", "200", "300", "500"};
// Row titles indexed by row; their order matches Method, WeChatPay at 0 and Alipay at 1.
const char* const kRows[] = {"微信支付", "支付宝支付"};
constexpr int kRowHeight = 50;

Label* makeLabel(QWidget* parent, const QRectF& frame, const QString& text, Qt::Alignment alignment)
{
    auto* label = new Label(text, parent);
    label->setGeometry(frame.toRect());
    label->setFont(systemFont(14));
    label->setTextColor(Qt::black);
    label->setTextAlignment(alignment);
    return label;
}

// Spaces and tabs at both ends go.
QString trimmedOfBlanks(const QString& text)
{
    // Tabs and Unicode space separators count as blank; line breaks do not, so " 50\t" trims to
    // "50" while "\n" stays.
    const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    // An all-blank text ends with start == end and so gives an empty string.
    return text.mid(start, end - start);
}

}  // namespace

RechargeViewController::RechargeViewController() = default;

RechargeViewController::~RechargeViewController()
{
    // The table may outlive the screen for a moment; it must not ask a screen that is gone.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

QList<Button*> RechargeViewController::btnArray() const
{
    QList<Button*> buttons;
    for (const auto& button : m_btnArray) {
        if (button)
            buttons.append(button.data());
    }
    return buttons;
}

void RechargeViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    // Emptied first so that a second load keeps no buttons from the first.
    m_btnArray.clear();
    setTitle(QStringLiteral("充值"));
    // The method list keeps its rows at its own top, right under the presets.
    setAutomaticallyAdjustsScrollViewInsets(false);
    buildLayout();
    // The token is kept for the screen's life; the callback uses `this` to pass each result to
    // dealWXpayResult.
    m_weChatToken = env::notifications().observe(PayViewController::kWeChatResultNotification,
                                                 [this](const Notification& n) { dealWXpayResult(n); });
}

void RechargeViewController::buildLayout()
{
    QWidget* root = view();
    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();

    auto* bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("amountBar"));
    // The parts stack from the top with small gaps: bar 64.5 to 118.5, heading 123.5 to 148.5,
    // presets 148.5 to 285.5, method table from 305.5.
    bar->setGeometry(QRectF(0, 64.5, W, 54).toRect());
    fillBackground(bar, Qt::white);
    makeLabel(bar, QRectF(0, 0, 80, 54), QStringLiteral("充值金额:"), Qt::AlignRight | Qt::AlignVCenter);

    auto* field = new TextField(bar);
    field->setObjectName(QStringLiteral("tf"));
    field->setGeometry(90, 10, 80, 35);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setKeyboardType(KeyboardType::DecimalPad);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setFont(systemFont(14));
    // The field shares the presets' plain colour.
    field->setBackgroundColor(kPresetColor);
    TextField::Delegate delegate;
    // The return key closes the keyboard.
    delegate.shouldReturn = [](TextField* input) {
        input->resignFirstResponder();
        return true;
    };
    field->setDelegate(std::move(delegate));
    m_tf = field;

    makeLabel(bar, QRectF(180, 0, 30, 54), QStringLiteral("元"), Qt::AlignLeft | Qt::AlignVCenter);

    makeLabel(root, QRectF(20, 123.5, 120, 25), QStringLiteral("选择充值金额"), Qt::AlignLeft | Qt::AlignVCenter);

    auto* panel = new QWidget(root);
    panel->setObjectName(QStringLiteral("presetPanel"));
    panel->setGeometry(QRectF(0, 148.5, W, 137).toRect());
    fillBackground(panel, Qt::white);
    for (int i = 0; i < 6; ++i) {
        const int column = i % 3;
        auto* button = new Button(Button::Kind::Custom, panel);
        button->setObjectName(QStringLiteral("preset"));
        // Three columns each W/3 wide, inset 20 on both sides; the first row sits at y 15, the
        // second at 83. With W = 375 the middle column's button starts at x 145 and is 85 wide.
        button->setGeometry(QRectF(column * W / 3.0 + 20, i < 3 ? 15 : 83, W / 3.0 - 40, 39).toRect());
        button->setTitle(QString::fromLatin1(kPresets[i]));
        button->setTitleColor(Qt::black);
        button->setBackgroundColor(kPresetColor);
        button->setCornerRadius(5);
        button->setClipsToBounds(true);
        // Tags run from 100 to 105 in the order of kPresets.
        button->setTag(100 + i);
        button->setAction([this](Button* pressed) { btnpressed(pressed); });
        m_btnArray.append(button);
    }

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("rechargeMethods"));
    table->setGeometry(QRectF(0, 305.5, W, H - 250).toRect());
    table->setRowHeight(kRowHeight);
    table->setTableFooterView(new QWidget);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableview = table;
}

// ---- The amount

void RechargeViewController::selectbtn()
{
    for (Button* button : btnArray())
        button->setBackgroundColor(kPresetColor);
}

void RechargeViewController::btnpressed(Button* button)
{
    selectbtn();
    // Every preset is reset first, so only the one pressed shows the chosen colour.
    button->setBackgroundColor(kChosenPresetColor);
    // The preset's title replaces whatever amount was typed.
    if (m_tf)
        m_tf->setText(button->title());
}

// ---- The method list

int RechargeViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(std::size(kRows));
}

double RechargeViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

TableViewCell* RechargeViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const int W = Window::screenSize().width();
    // A new cell is built on every call; none is reused.
    auto* cell = new TableViewCell(TableViewCell::Style::Subtitle);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->textLabel()->setText(QString::fromUtf8(kRows[indexPath.row]));
    cell->textLabel()->setTextColor(Qt::black);

    auto* arrow = new ImageView(cell->contentView());
    arrow->setObjectName(QStringLiteral("arrow"));
    arrow->setGeometry(QRectF(W - 23.5, 18, 7.5, 14).toRect());
    arrow->setImageNamed(QStringLiteral("arrow"));
    // Overwritten by every cell built, so it holds the arrow of the last row asked for.
    m_rightIMageView = arrow;
    return cell;
}

void RechargeViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // A second tap while the worker fetches or a WeChat result is awaited starts nothing.
    if (isPaying()) {
        qCInfo(lcRecharge) << "a payment is under way; no other starts";
        return;
    }
    const QString amount = m_tf ? m_tf->text() : QString();
    // The zero check comes first and shows its text for 1 second; a blank amount then shows its
    // own text for 2.
    if (PaymentChecks::isZeroAmount(amount)) {
        Toast::showText(view(), QString::fromUtf8(kZeroAmountText), 1.0);
        return;
    }
    if (trimmedOfBlanks(amount).isEmpty()) {
        Toast::showText(view(), QString::fromUtf8(kEmptyAmountText), 2.0);
        return;
    }
    // The row index is the method: 0 for WeChat Pay, 1 for Alipay.
    recharge(indexPath.row);
}

// ---- Paying

bool RechargeViewController::isPaying() const
{
    return m_payment.isPaying();
}

// Any method but Alipay goes to WeChat; the order names the mission "charge".
void RechargeViewController::recharge(int method)
{
    // The amount goes as typed.
    m_payment.start(shared_from_this(),
                    method == Alipay ? ProviderPayment::Provider::Alipay : ProviderPayment::Provider::WeChat,
                    {{QStringLiteral("mission_id"), QStringLiteral("charge")},
                     {QStringLiteral("pay_money"), m_tf ? m_tf->text() : QString()}});
}

void RechargeViewController::dealWXpayResult(const Notification& notification)
{
    // The notification's object carries the result text.
    m_payment.weChatResult(notification.object.toString());
}

void RechargeViewController::successANDturntoHelpVC()
{
    // The keyboard is closed before the screen is popped.
    endEditing();
    if (auto nav = navigationController())
        nav->popViewController(true);
}
