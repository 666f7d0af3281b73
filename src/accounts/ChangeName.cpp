/*
 * Builds the rename screen and sends the new enterprise name. viewDidLoad fills one white row
 * whose field starts with m_name, and "提交" calls btn. btn lets through one submission at a time,
 * leaves at once when nothing changed, and otherwise sends edit_info with the session parameters.
 * On acceptance m_name and the delegate get the new name, and the screen pops a second after the
 * server's message shows.
 */
#include "accounts/ChangeName.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"

void ChangeName::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("修改企业名"));
    auto submit = BarButtonItem::withTitle(QStringLiteral("提交"), BarButtonItem::Style::Plain, [this] { btn(); });
    submit->setTintColor(Qt::black);
    navigationItem().setRightItem(submit);

    const int W = Window::screenSize().width();
    // The 12-point white strip left of the field makes the row one white band with the field's
    // text inset.
    colouredView(view(), QRectF(0, 65, 12, 50), Qt::white);

    m_lab = new TextField(view());
    m_lab->setObjectName(QStringLiteral("lab"));
    m_lab->setGeometry(12, 65, W - 12, 50);
    m_lab->setBackgroundColor(Qt::white);
    m_lab->setClearButtonMode(TextField::ClearButtonMode::Always);
    m_lab->setText(m_name);
}

void ChangeName::btn()
{
    const QString text = m_lab->text();
    // When the gate refuses because a submission is already running, a second tap does nothing.
    if (!m_gate.begin())
        return;
    // An empty or unchanged name sends nothing: the gate is released and the screen goes straight
    // back.
    if (text.isEmpty() || text == m_name) {
        m_gate.end();
        popIfOnTop();
        return;
    }
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("type"), QStringLiteral("nickname"));
    params.insert(QStringLiteral("data"), text);
    // The strong pointer in the callbacks keeps the screen alive until the answer arrives, even if
    // it is popped meanwhile.
    auto self = std::static_pointer_cast<ChangeName>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/edit_info"), params,
        [self, text](const QJsonObject& answer) {
            // On refusal the gate reopens so the name can be edited and sent again.
            if (!ApiResponse::isSuccess(answer)) {
                self->m_gate.end();
                Toast::showText(self->view(), ApiResponse::message(answer), 1.0);
                return;
            }
            self->m_name = text;
            if (auto delegate = self->m_delegate.lock())
                delegate->name(text);
            // The screen takes no second rename while the toast that ends it runs.
            Toast::showText(self->view(), ApiResponse::message(answer), 1.0);
            // The delayed pop holds only a weak pointer, so the timer does not keep a screen that
            // was already closed; then nothing happens.
            std::weak_ptr<ChangeName> weak = self;
            env::scheduler().after(1.0, [weak] {
                if (auto screen = weak.lock()) {
                    screen->m_gate.end();
                    screen->popIfOnTop();
                }
            });
        },
        [self](const HttpError&) {
            // A failed request reopens the gate and shows a fixed network-failure message.
            self->m_gate.end();
            Toast::showText(self->view(), QStringLiteral("网络请求失败"), 1.0);
        });
}
