/*
 * Feedback screen: a text view filled with kPlaceholder, which clears when editing begins, a "提交"
 * button in the navigation bar, and a hint below. yijiao refuses empty or placeholder text and
 * closes m_gate. It then sends the text with the session parameters through ApiRequest::get. A
 * server answer is shown in an alert whose OK reopens the gate and leaves the screen; a network
 * failure reopens the gate and shows the failure notice.
 */
#include "accounts/YJFKViewController.h"

#include "accounts/AccountRequests.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Background.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/Session.h"
#include "shell/widgets/ColorHelper.h"

namespace {
const QColor kBackground(234, 234, 234);
}  // namespace

bool YJFKViewController::isEmptyFeedback(const QString& text)
{
    // The comparison is exact and nothing is trimmed, so text of only spaces, or the placeholder
    // with one extra character, counts as feedback.
    return text.isEmpty() || text == QString::fromUtf8(kPlaceholder);
}

void YJFKViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("意见反馈"));
    setAutomaticallyAdjustsScrollViewInsets(false);
    QWidget* root = view();
    fillBackground(root, kBackground);
    const int W = Window::screenSize().width();

    auto* submit = new Button(Button::Kind::Custom);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->resize(50, 40);
    submit->setTitle(QStringLiteral("提交"));
    submit->setTitleFont(systemFont(15));
    // The title leans to the right of its button, towards the screen's edge, as far as the
    // button lets it: a title shifted past the button's bounds would be cut off.
    submit->setTitleEdgeInsets(QMarginsF(20, 0, 0, 0));
    submit->setTitleColor(QColor(63, 63, 63));
    submit->setTitleColor(QColor(0xff, 0xa5, 0x00), Button::Selected);
    submit->setTag(102);
    submit->setAction([this] { yijiao(); });
    navigationItem().setRightItem(BarButtonItem::withCustomView(submit));

    // A 1-point line at y 64 in the grouped table background colour marks the top of the content
    // area.
    m_borderLine = colouredView(root, QRectF(0, 64, W, 1), TableView::kGroupedBackground);

    m_text = new TextView(root);
    m_text->setObjectName(QStringLiteral("text"));
    // The text starts 10 below that line and is inset 10 on each side. The hint at y 190 sits 16
    // below the text's bottom at 174.
    m_text->setGeometry(10, 74, W - 20, 100);
    m_text->setBackgroundColor(Qt::white);
    m_text->setTextAlignment(Qt::AlignLeft);
    m_text->setText(QString::fromUtf8(kPlaceholder));
    // Only the start of editing is handled. If the user clears the text and leaves, the
    // placeholder does not come back, and isEmpty then catches the empty text.
    TextView::Delegate delegate;
    delegate.didBeginEditing = [](TextView* view) {
        // The first text stands for a placeholder: it goes when editing begins.
        if (view->text() == QString::fromUtf8(kPlaceholder))
            view->setText(QString());
    };
    m_text->setDelegate(std::move(delegate));

    auto* hint = new Label(QStringLiteral("反馈问题意见时，请留下您的手机号码等联系方式，非常感谢。"), root);
    hint->setGeometry(10, 190, W - 20, 40);
    hint->setFont(systemFont(13));
    hint->setTextColor(QColor(162, 162, 162));
    hint->setNumberOfLines(2);
}

void YJFKViewController::yijiao()
{
    const QString advice = m_text->text();
    if (isEmptyFeedback(advice)) {
        Toast::showText(view(), QStringLiteral("请输入内容…"), 2.0);
        return;
    }
    if (!m_gate.begin())
        return;
    // The advice is inserted after the session parameters, so it replaces any "advice" key they
    // might hold.
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("advice"), advice);
    auto self = std::static_pointer_cast<YJFKViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::defaultBaseUrl(), QStringLiteral("v3/my/advice"), params,
        [self](const QJsonObject& answer) {
            // When the answer is handled as an expired session, the handling ends here with no
            // alert.
            if (Session::reactToExpiry(answer))
                return;
            // Whatever the status, the server's word in an alert; its "OK" goes back.
            auto alert = AlertController::create(QString(), ApiResponse::message(answer));
            // The alert's action holds only a weak pointer, so the alert does not keep the screen
            // alive. If the screen is gone by then, OK does nothing. Until OK is pressed the gate
            // stays closed, so further submit taps are ignored.
            std::weak_ptr<YJFKViewController> weak = self;
            alert->addAction(QStringLiteral("OK"), AlertAction::Style::Cancel, [weak] {
                if (auto screen = weak.lock()) {
                    screen->m_gate.end();
                    screen->popIfOnTop();
                }
            });
            self->presentViewController(alert, true);
        },
        [self](const HttpError&) {
            // Reopening the gate lets the user submit again after the failure notice.
            self->m_gate.end();
            AccountRequests::showNetworkFailure(*self);
        });
}
