/*
 * The withdrawal screen. viewDidLoad stacks white panels for the balance, amount, Alipay account,
 * holder name and payment password, then a hint and the submit button. TJ reads the fields into a
 * WithdrawalChecks::Form, with m_money as the balance, and toasts the first failure; otherwise it
 * sends the withdrawal and toasts the server's message. m_sending allows one request at a time,
 * and the password is registered with LogScrubber only while the request is out. m_money must be
 * set before the view loads, because its label copies the text once.
 */
#include "wallet/getMoney.h"

#include "platform/core/LogScrubber.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"
#include "wallet/WithdrawalChecks.h"

#include <QPalette>

namespace {

// The system's grouped-table grey.
const QColor kGroupedGrey(239, 239, 244);

QWidget* panel(QWidget* parent, const QRectF& frame)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(frame.toRect());
    fillBackground(panel, Qt::white);
    return panel;
}

Label* caption(QWidget* parent, const QString& text, double width)
{
    auto* label = new Label(text, parent);
    label->setGeometry(QRectF(15, 16.5, width, 12).toRect());
    label->setFont(systemFont(12));
    label->setTextColor(getColor(QStringLiteral("#8c88a0")));
    return label;
}

TextField* input(QWidget* parent, const QString& placeholder, const QString& name)
{
    const int W = Window::screenSize().width();
    auto* field = new TextField(parent);
    field->setObjectName(name);
    field->setGeometry(QRectF(15, 35.5, W, 15).toRect());
    field->setPlaceholder(placeholder);
    field->setFont(systemFont(15));
    field->setTextColor(getColor(QStringLiteral("#222227")));
    return field;
}

}  // namespace

getMoney::getMoney() = default;
getMoney::~getMoney() = default;

void getMoney::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("提现"));
    QWidget* root = view();
    fillBackground(root, kGroupedGrey);
    const int W = Window::screenSize().width();

    // Panels are laid out from the top: the balance panel ends at 137, and each 68-high panel
    // starts about half a point below the previous one's end; for example 137.5 + 68 = 205.5, just
    // before the account panel at 206.
    QWidget* balance = panel(root, QRectF(0, 82, W, 55));
    auto* balanceCaption = new Label(QStringLiteral("账户余额"), balance);
    balanceCaption->setGeometry(0, 5, W, 22);
    balanceCaption->setFont(systemFont(16));
    balanceCaption->setTextColor(Qt::black);
    balanceCaption->setTextAlignment(Qt::AlignCenter);
    // The label copies m_money now; a later change of m_money is not shown here but still feeds
    // the balance check.
    auto* balanceText = new Label(m_money, balance);
    balanceText->setObjectName(QStringLiteral("balance"));
    balanceText->setGeometry(0, 28, W, 22);
    balanceText->setTextColor(Qt::black);
    balanceText->setTextAlignment(Qt::AlignCenter);

    QWidget* amount = panel(root, QRectF(0, 137.5, W, 68));
    caption(amount, QStringLiteral("转出金额"), 100);
    m_moneyT = input(amount, QStringLiteral("请输入提现金额"), QStringLiteral("moneyT"));
    m_moneyT->setKeyboardType(KeyboardType::NumberPad);

    QWidget* account = panel(root, QRectF(0, 206, W, 68));
    m_name = caption(account, QStringLiteral("支付宝账号"), W);
    m_phone = input(account, QStringLiteral("请输入支付宝账号"), QStringLiteral("phone"));
    m_phone->setKeyboardType(KeyboardType::NumberPad);

    QWidget* holder = panel(root, QRectF(0, 274.5, W, 68));
    caption(holder, QStringLiteral("账户姓名"), W);
    m_ZS = input(holder, QStringLiteral("请输入真实姓名"), QStringLiteral("ZS"));
    m_ZS->setTag(100);

    QWidget* password = panel(root, QRectF(0, 342.5, W, 68));
    caption(password, QStringLiteral("支付密码"), W);
    m_password = input(password, QStringLiteral("请输入支付密码"), QStringLiteral("password"));
    m_password->setSecureTextEntry(true);
    m_password->setTag(101);

    Label* hint = Customkongjian::createLableWithFrame(
        QRectF(50, 415.5, W - 100, 50), QStringLiteral("提示:请注意确保账号信息准确无误,预计一个工作日到账,您今天可以转出3次."), 12,
        getColor(QStringLiteral("#c7c7c7")), 0, false, false, 0, root);
    hint->setTextAlignment(Qt::AlignCenter);

    Button* submit = Customkongjian::createButtonWithFrame(QRectF(15, 485.5, W - 30, 40), [this](Button*) { TJ(); }, 100,
                                                           QString(), QStringLiteral("确认提现"), 15, false, true, 4, root);
    submit->setTitleColor(Qt::white);
    submit->setBackgroundColor(getColor(QStringLiteral("#a16dda")));

    // The name and the password lie low: they stay above the keyboard while edited.
    m_keyboardUtil = std::make_unique<KeyboardAvoidance>(weak_from_this(), QList<QWidget*>{m_ZS, m_password},
                                                         KeyboardAvoidance::Mode::KeepInputVisible);
}

void getMoney::TJ()
{
    // A second tap while a withdrawal is out does nothing, not even the checks.
    if (m_sending)
        return;
    // The fields are dereferenced directly, so TJ needs viewDidLoad to have run.
    const WithdrawalChecks::Form form{m_moneyT->text(), m_money, m_phone->text(), m_ZS->text(), m_password->text()};
    if (const auto failure = WithdrawalChecks::firstFailure(form)) {
        Toast::showText(view(), *failure, 1.0);
        return;
    }
    QVariantMap params = ApiRequest::sessionParams();
    // The amount is sent as typed, not in cents; the checks above only decide whether it is sent.
    params.insert(QStringLiteral("money"), form.amount);
    params.insert(QStringLiteral("phone"), form.account);
    params.insert(QStringLiteral("name"), form.name);
    params.insert(QStringLiteral("pay_password"), form.password);
    m_sending = true;
    // Added just before sending and removed in both callbacks, so the password stays registered
    // only while the request is pending.
    LogScrubber::addSecret(form.password);
    // The callbacks hold the screen, so m_sending is reset and the toast shown even after the
    // screen has been popped.
    auto self = std::static_pointer_cast<getMoney>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/balance_to_cash"), params,
        [self, password = form.password](const QJsonObject& answer) {
            LogScrubber::removeSecret(password);
            self->m_sending = false;
            // Success and refusal alike end with the server's message; there is no separate
            // success path.
            Toast::showText(self->view(), ApiResponse::message(answer), 1.0);
        },
        [self, password = form.password](const HttpError&) {
            LogScrubber::removeSecret(password);
            self->m_sending = false;
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 1.0);
        });
}
