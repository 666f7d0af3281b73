/*
 * Builds the password-change form and sends it. viewDidLoad makes three secure rows through
 * setRow, at y 74, 125 and 176, for the old password, the new one and its repeat. btn first checks
 * the three texts locally, then takes the gate and sends the old and new passwords with the
 * session parameters. The answer decides whether the screen stays open for another try or closes
 * once its message has shown.
 */
#include "accounts/ChangePwdViewController.h"

#include "accounts/AccountChecks.h"
#include "accounts/AccountRequests.h"
#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"

#include <QJsonValue>

namespace {
// Rows are 50 high but placed 51 apart, so a 1-point gap of background shows between them.
constexpr int kRowHeight = 50;
}  // namespace

void ChangePwdViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    auto submit = BarButtonItem::withTitle(QStringLiteral("提交"), BarButtonItem::Style::Plain, [this] { btn(); });
    submit->setTintColor(Qt::black);
    navigationItem().setRightItem(submit);

    m_oldPwd = setRow(74, QStringLiteral("旧密码"), QStringLiteral("请输入密码"), QStringLiteral("oldPwd"));
    m_newPwd = setRow(125, QStringLiteral("新密码"), QStringLiteral("请输入6至16位新密码"), QStringLiteral("newPwd"));
    m_repeat = setRow(176, QStringLiteral("重复密码"), QStringLiteral("请重新输入6至16位新密码"), QStringLiteral("repeat"));
}

TextField* ChangePwdViewController::setRow(double y, const QString& label, const QString& placeholder,
                                           const QString& name)
{
    const int W = Window::screenSize().width();
    QWidget* row = colouredView(view(), QRectF(0, y, W, kRowHeight), Qt::white);

    auto* text = new Label(label, row);
    text->setTextColor(Qt::black);
    const QSize labelSize = text->sizeHint();
    // The label takes its natural size and is centred vertically: a 20-high label gets y = (50 -
    // 20) / 2 = 15.
    text->setGeometry(10, (kRowHeight - labelSize.height()) / 2, labelSize.width(), labelSize.height());

    auto* field = new TextField(row);
    field->setObjectName(name);
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(true);
    const int fieldHeight = field->sizeHint().height();
    // The field starts at x 100 and stops 10 short of the right edge, so its width is W - 110.
    field->setGeometry(100, (kRowHeight - fieldHeight) / 2, W - 110, fieldHeight);
    return field;
}

void ChangePwdViewController::btn()
{
    const QString oldPassword = m_oldPwd->text();
    const QString newPassword = m_newPwd->text();
    // The local check comes before the gate, so a refused entry only shows its toast and never
    // holds the gate.
    if (const auto refusal = AccountChecks::passwordChangeRefusal(oldPassword, newPassword, m_repeat->text())) {
        Toast::showText(view(), refusal->text, refusal->seconds);
        return;
    }
    // A tap while a change is already being sent is ignored.
    if (!m_gate.begin())
        return;
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("old_pass"), oldPassword);
    params.insert(QStringLiteral("new_pass"), newPassword);
    auto self = std::static_pointer_cast<ChangePwdViewController>(shared_from_this());
    // A failed request only reopens the gate; nothing is shown here for it.
    AccountRequests::send(QStringLiteral("v3/vkt/api/change_password_by_old"), params, {oldPassword, newPassword},
        [self](const QJsonObject& answer) {
            // Only an explicit "false" keeps the screen; any other answer ends it once its toast
            // has gone, and until then the screen takes no second change.
            const bool refused = answer.value(QLatin1String("status")) == QJsonValue(QStringLiteral("false"));
            if (refused) {
                self->m_gate.end();
                Toast::showText(self->view(), ApiResponse::message(answer), 1.0);
                return;
            }
            Toast::showText(self->view(), ApiResponse::message(answer), 1.0);
            std::weak_ptr<ChangePwdViewController> weak = self;
            // The timer keeps only a weak pointer; if the screen is gone by then, nothing is
            // released or popped.
            env::scheduler().after(1.0, [weak] {
                if (auto screen = weak.lock()) {
                    screen->m_gate.end();
                    screen->popIfOnTop();
                }
            });
        },
        [self](const HttpError&) { self->m_gate.end(); });
}
