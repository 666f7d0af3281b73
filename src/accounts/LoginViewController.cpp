/*
 * Builds the sign-in screen and runs its four actions. `viewDidLoad` sets up the navigation bar
 * with its register button, starts the server-time request and lays out the phone and password
 * form. The time answer goes through `offsetFromAnswer` and, when it holds a whole-number
 * timestamp, is stored with `ServerTimeOffset`. `enterAct` sends the phone and password to the
 * login endpoint and hands a successful answer to `Session`. The register and forgotten-password
 * buttons push screens made by `ScreenRegistry` from their names.
 */
#include "accounts/LoginViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/Environment.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/SaturatedNumber.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestGate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/GetData.h"
#include "shell/ScreenRegistry.h"
#include "shell/ServerTimeOffset.h"
#include "shell/Session.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

#include <QJsonValue>
#include <QLoggingCategory>

#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcLogin, "quillora.login")
}  // namespace

void LoginViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    creatNaviga();
    // The time request is started before the form is built; nothing in the form depends on its
    // answer.
    GetTimeStamp();
    buildForm();
}

void LoginViewController::creatNaviga()
{
    // The bar's bottom hairline is hidden for the whole stack.
    if (auto stack = navigationController(); stack && stack->navigationBar())
        stack->navigationBar()->setShadowHidden(true);
    navigationItem().setTitle(QStringLiteral("登录"));
    auto item = BarButtonItem::withTitle(QStringLiteral("注册"), BarButtonItem::Style::Plain, [this] { registerAct(); });
    item->setTintColor(getColor(QStringLiteral("#50505a")));
    item->setFont(boldSystemFont(14));
    navigationItem().setRightItem(item);
}

void LoginViewController::buildForm()
{
    QWidget* root = view();
    const int W = Window::screenSize().width();

    auto* box = new QWidget(root);
    box->setObjectName(QStringLiteral("formBox"));
    // The box leaves a 13-wide margin on each side, so a 375-wide screen gives it a width of 349.
    // Its height of 101 holds two 30-high rows at y 10 and 60, with the separator at y 50 between
    // them.
    box->setGeometry(13, 93, W - 26, 101);
    box->setStyleSheet(QStringLiteral("#formBox { background: white; border-radius: 7px; }"));

    // Every label is created as a child of `box`, so the labels are freed with the box.
    auto label = [box](const QString& text, const QRect& frame, Qt::Alignment alignment) {
        auto* l = new Label(box);
        l->setText(text);
        l->setFont(systemFont(15));
        l->setTextColor(getColor(QStringLiteral("#50505a")));
        l->setAlignment(alignment);
        l->setGeometry(frame);
        return l;
    };
    label(QStringLiteral("手机号"), QRect(10, 10, 50, 30), Qt::AlignCenter);

    m_phoneT = new TextField(box);
    m_phoneT->setObjectName(QStringLiteral("phoneT"));
    // The fields have a fixed width of 250 from x 70, whatever the screen width.
    m_phoneT->setGeometry(70, 10, 250, 30);
    m_phoneT->setFont(systemFont(15));
    m_phoneT->setTextColor(getColor(QStringLiteral("#3f3f3f")));
    m_phoneT->setKeyboardType(KeyboardType::NumberPad);

    auto* separator = new QWidget(box);
    separator->setGeometry(0, 50, W - 26, 1);
    separator->setStyleSheet(QStringLiteral("background: #f5f5f5;"));

    label(QStringLiteral("密码"), QRect(10, 60, 50, 30), Qt::AlignLeft | Qt::AlignVCenter);

    m_passwordT = new TextField(box);
    m_passwordT->setObjectName(QStringLiteral("passwordT"));
    m_passwordT->setGeometry(70, 60, 250, 30);
    m_passwordT->setSecureTextEntry(true);

    auto* enter = new Button(Button::Kind::Custom, root);
    enter->setObjectName(QStringLiteral("enterButton"));
    // `bottom()` is top + height − 1, so it gives 93 + 101 − 1 = 193. Adding 1 gives the first row
    // below the box, 194, and the 30 gap puts the button at y 224.
    enter->setGeometry(13, box->geometry().bottom() + 1 + 30, W - 26, 40);
    enter->setTitle(QStringLiteral("确认登录"));
    enter->setTitleColor(Qt::white);
    enter->setTitleFont(systemFont(15));
    // The background is a solid-colour image as large as the button's current size, so the
    // geometry must be set before this line.
    enter->setBackgroundImage(QPixmap::fromImage(imageWithColor(getColor(QStringLiteral("#a16dda")), enter->size())));
    enter->setCornerRadius(7);
    enter->setClipsToBounds(true);
    enter->setAction([this] { enterAct(); });

    auto* forget = new Button(Button::Kind::Custom, root);
    forget->setObjectName(QStringLiteral("forgetButton"));
    // The button is 100 wide at W/2 − 50, so it is centred. Its top is 224 + 40 − 1 + 1 + 25 =
    // 289.
    forget->setGeometry(W / 2 - 50, enter->geometry().bottom() + 1 + 25, 100, 30);
    forget->setTitle(QStringLiteral("忘记密码？"));
    forget->setTitleColor(getColor(QStringLiteral("#50505a")));
    forget->setTitleFont(systemFont(14));
    forget->setAction([this] { forgetAct(); });
}

// A number is taken as it is, a string must pass `SaturatedNumber::integerText`, and any other
// JSON type gives nothing.
std::optional<qint64> LoginViewController::offsetFromAnswer(const QJsonObject& answer, double now)
{
    const QJsonValue timestamp = answer.value(QLatin1String("timestamp"));
    double server = 0;
    if (timestamp.isDouble()) {
        server = timestamp.toDouble();
    } else if (timestamp.isString()) {
        const auto whole = SaturatedNumber::integerText(timestamp.toString());
        if (!whole)
            return std::nullopt;
        server = static_cast<double>(*whole);
    } else {
        return std::nullopt;
    }
    // A whole number of seconds, and a plausible one.
    if (!std::isfinite(server) || server != std::floor(server) || server <= 0)
        return std::nullopt;
    // The offset is the server's seconds minus the device clock rounded to whole seconds. For
    // example, timestamp 1000 with now = 990.4 gives 1000 − 990 = 10. If `fromDouble` yields
    // nothing, 0 is used for the server's value.
    return SaturatedNumber::fromDouble(server).value_or(0) - static_cast<qint64>(std::llround(now));
}

void LoginViewController::GetTimeStamp()
{
    // The one request that goes out unsigned and without parameters. Like every request on the
    // stored base URL, it waits while the API host's address is being looked up at start-up.
    env::http().gate().whenOpen([] {
        // The base URL is read inside the gate callback, so it is taken only once the gate has
        // opened.
        const QString url = ApiRequest::baseUrl() + QStringLiteral("v3/vkt/index/get_timestamp");
        // No parameters or headers are sent. A failed request is ignored, so the stored offset
        // stays as it was.
        GetData::requestURL(url, QStringLiteral("GET"), {}, {},
            [](const QJsonObject& answer) {
                // The clock is read when the answer is handled, not when the request was sent.
                if (const auto offset = offsetFromAnswer(answer, env::clock().now()))
                    ServerTimeOffset::write(*offset);
                else
                    qCInfo(lcLogin) << "the server time answer has no whole-number timestamp; the offset stays as it was";
            },
            [](const HttpError&) {});
    });
}

void LoginViewController::enterAct()
{
    const QString password = m_passwordT->text();
    // The password is registered with the scrubber before it goes into the request. Both callbacks
    // remove it, so it is held only while the request runs.
    LogScrubber::addSecret(password);
    QVariantMap params;
    params.insert(QStringLiteral("username"), m_phoneT->text());
    params.insert(QStringLiteral("password"), password);
    // The shared pointer keeps the screen alive until a callback has run, so the toasts always
    // have a view to show on.
    auto self = std::static_pointer_cast<LoginViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/login"), params,
        [self, password](const QJsonObject& answer) {
            LogScrubber::removeSecret(password);
            if (ApiResponse::isSuccess(answer)) {
                Session::signInCompletion(answer);
                return;
            }
            // On a refused login the server's message is shown for 2 seconds, and the form keeps
            // what was typed.
            Toast::showText(self->view(), ApiResponse::message(answer), 2.0);
        },
        [self, password](const HttpError&) {
            LogScrubber::removeSecret(password);
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}

void LoginViewController::registerAct()
{
    // If the registry makes no screen for the name, nothing is pushed.
    if (auto screen = ScreenRegistry::create(QStringLiteral("RegisterViewController")))
        navigationController()->pushViewController(screen, true);
}

void LoginViewController::forgetAct()
{
    if (auto screen = ScreenRegistry::create(QStringLiteral("ForgetPasswordViewController")))
        navigationController()->pushViewController(screen, true);
}
