/*
 * The mission detail screen. Loading starts the get_detail request off the main thread under a
 * spinner; a good answer is kept whole and as a model, and shouYeJiaZai builds the page from it. A
 * failed answer shows its message and then leaves the screen. The navigation bar's "more" sheet
 * offers sharing and reporting. Sharing puts a panel with two WeChat targets on the window; a tap
 * on one fetches the share URL, signs it with the mission id and hands a webpage share to WeChat.
 */
#include "missions/Task_DetailsViewController.h"

#include "missions/Task_DetailsLogic.h"
#include "platform/core/Environment.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/SaturatedNumber.h"
#include "platform/core/Scheduler.h"
#include "platform/links/WeChatLink.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Background.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/ScreenRegistry.h"
#include "shell/Session.h"
#include "shell/widgets/Customkongjian.h"
#include "shell/widgets/HLScrollViewPhoto.h"

#include <QJsonValue>
#include <QLoggingCategory>
#include <QPalette>
#include <QUrl>

namespace {

// Info messages only: a chat skipped for lack of a user id and a share WeChat refused.
Q_LOGGING_CATEGORY(lcDetail, "quillora.missions.detail")

const char* const kShareTitle = "Quillora-企业版";

QString networkFailureText()
{
    // Both request failures show this text for 2 seconds.
    return QString::fromUtf8(ApiRequest::kNetworkFailureText);
}

}  // namespace

Task_DetailsViewController::Task_DetailsViewController() = default;

// m_mengban is null once the panel has been deleted, and deleting null does nothing.
Task_DetailsViewController::~Task_DetailsViewController()
{
    // The panel lives on the window, not in this screen's view.
    delete m_mengban.data();
}

QSizeF Task_DetailsViewController::sizeWithText(const QString& text, const QFont& font, double maxW)
{
    // Only the width limits the text; it wraps and grows as tall as it needs.
    return TextMetrics::boundingSize(text, font, maxW, TextMetrics::kUnlimitedHeight);
}

void Task_DetailsViewController::loadPicture(ImageView* view, const QString& url)
{
    // The URL is recorded on the view even when the environment has no image loader to fetch it.
    view->setProperty("pictureUrl", url);
    if (const auto loader = Environment::current().imageLoader)
        loader->setImageWithURL(view, url);
}

// ---- Set-up

void Task_DetailsViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    // The request starts before the rest of the set-up; the spinner covers the navigation
    // controller's view when there is one.
    LoadData();
    // The page places its content below the navigation bar itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle(QStringLiteral("任务详情"));
    // The first call to mainView() creates the scroll page.
    mainView()->setBackgroundColor(Qt::white);
    sendCommentView();
    initRightBut();
    configKeyBoardRespond();
}

ScrollView* Task_DetailsViewController::mainView()
{
    // Created once, and again only if the page has been destroyed and the QPointer has become
    // null.
    if (!m_mainView) {
        const QSize screen = Window::screenSize();
        auto* page = new ScrollView(view());
        page->setObjectName(QStringLiteral("mainView"));
        // The page stops 45 above the screen's bottom, and its content starts at the screen's
        // size.
        page->setGeometry(0, 0, screen.width(), screen.height() - 45);
        page->setContentSize(screen);
        // Lowered beneath its siblings, so widgets added to the view later stay above it.
        page->lower();
        page->show();
        m_mainView = page;
    }
    return m_mainView.data();
}

void Task_DetailsViewController::initRightBut()
{
    auto* more = new Button(Button::Kind::Custom);
    more->setObjectName(QStringLiteral("moreButton"));
    more->resize(50, 40);
    more->setImage(Images::named(QStringLiteral("icon_more")));
    more->setImageEdgeInsets(QMarginsF(0, 0, -35, 0));
    more->setAction([this](Button*) { butAction(); });
    navigationItem().setRightItem(BarButtonItem::withCustomView(more));
}

// ---- The detail request

void Task_DetailsViewController::LoadData()
{
    auto nav = navigationController();
    m_loading = Spinner::showOver(nav ? nav->view() : view());

    // The shared pointer keeps the screen alive until every callback and the main-thread hop have
    // run.
    auto self = std::static_pointer_cast<Task_DetailsViewController>(shared_from_this());
    // The id is copied on the main thread, before the background job reads it.
    const QString missionId = m_mission_id;
    env::scheduler().background([self, missionId]() mutable {
        QVariantMap params{{QStringLiteral("mission_id"), missionId}};
        params.insert(ApiRequest::sessionParams());
        ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/mission/get_detail"), params,
                        [self](const QJsonObject& answer) { self->didLoad(answer); },
                        [self](const HttpError&) {
                            // On a network failure no other step follows; the spinner is still
                            // dismissed by the main-thread hop.
                            Toast::showText(self->view(), networkFailureText(), 2.0);
                        });
        // The overlay goes as soon as the request is handed over; the screen goes back with it
        // to the main thread, where it may be released.
        env::scheduler().main([self = std::move(self)] { self->hideLoading(); });
    });
}

void Task_DetailsViewController::hideLoading()
{
    // Nothing happens when the spinner is already gone.
    if (m_loading)
        m_loading->dismiss();
}

void Task_DetailsViewController::didLoad(const QJsonObject& answer)
{
    // An expired session is left entirely to Session, with no toast and no pop.
    if (Session::reactToExpiry(answer))
        return;
    const QJsonValue data = answer.value(QLatin1String("data"));
    if (ApiResponse::isSuccess(answer) && data.isObject()) {
        // The whole answer is kept because openViewer reads "pic_url" from it later.
        m_responseObject = answer;
        m_model = getTask::fromJson(data.toObject());
        shouYeJiaZai(answer);
        return;
    }
    // The toast's callback holds only a weak pointer, so it does not keep the screen alive; a
    // screen already released is not popped.
    std::weak_ptr<ViewController> weak = weak_from_this();
    Toast::showText(view(), ApiResponse::message(answer), 1.0, [weak] {
        if (const auto self = std::static_pointer_cast<Task_DetailsViewController>(weak.lock()))
            self->popIfOnTop();
    });
}


// ---- What the page opens

void Task_DetailsViewController::event1()
{
    openViewer(0);
}

void Task_DetailsViewController::event2()
{
    openViewer(1);
}

void Task_DetailsViewController::openViewer(int index)
{
    const QJsonObject data = m_responseObject.value(QLatin1String("data")).toObject();
    auto viewer = std::make_shared<HLScrollViewPhoto>();
    // A missing "pic_url" gives the viewer an empty list.
    viewer->setArray(Task_DetailsLogic::pictureKeys(ModelMapper::text(data.value(QLatin1String("pic_url"))).value_or(QString())));
    viewer->setIndex(index);
    presentViewController(viewer, true);
}

void Task_DetailsViewController::push()
{
    openChat(m_takerUserId, m_grab);
}

void Task_DetailsViewController::openChat(const QString& userId, const QString& title)
{
    // A chat needs someone to talk to.
    if (userId.trimmed().isEmpty()) {
        qCInfo(lcDetail) << "no user id: no chat";
        return;
    }
    auto chat = ScreenRegistry::create(kChatScreen, {{QStringLiteral("user_id"), userId}, {QStringLiteral("title"), title}});
    const auto nav = navigationController();
    // No screen from the registry, or no navigation controller, means nothing is pushed.
    if (!chat || !nav)
        return;
    chat->setHidesBottomBarWhenPushed(true);
    // The keyboard is closed before the chat covers the page.
    endEditing();
    nav->pushViewController(chat, true);
}

// ---- "More"

void Task_DetailsViewController::butAction()
{
    auto sheet = AlertController::create(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("分享"), AlertAction::Style::Default, [this] { sharTowx(); });
    sheet->addAction(QStringLiteral("举报"), AlertAction::Style::Default, [this] {
        auto report = ScreenRegistry::create(kReportScreen, {{QStringLiteral("title"), QStringLiteral("举报")},
                                                             {QStringLiteral("mission_id"), SaturatedNumber::fromText(m_mission_id).value_or(0)}});
        const auto nav = navigationController();
        if (!report || !nav)
            return;
        QWidget* page = report->view();
        fillBackground(page, Qt::white);
        report->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(report, true);
    });
    sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    presentViewController(sheet, true);
}

void Task_DetailsViewController::sharTowx()
{
    Window* window = Window::keyWindow();
    // Only one panel at a time; a second tap on "分享" does nothing while one is up.
    if (!window || m_mengban)
        return;
    const double W = window->width();
    const double H = window->height();

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("mengban"));
    panel->setGeometry(window->rect());
    fillBackground(panel, QColor(128, 128, 128, 128));
    // A tap anywhere on the panel takes it down.
    new TapGesture(panel, [this] { removeMengban(); });

    struct Target {
        int tag;
        double x;
        const char* picture;
        const char* title;
    };
    // Example for a 375 by 667 window: buttons at x 88.0 and 234.0, both at y 533.6.
    const Target targets[] = {
        {101, 0.2347 * W, "icon_weixin", "微信好友"},
        {202, 0.4827 * W + 53, "icon_pengyouquan", "朋友圈"},
    };
    for (const Target& target : targets) {
        const QRectF frame(target.x, 0.8 * H, 53, 53);
        const int tag = target.tag;
        Customkongjian::createButtonWithFrame(frame, [this, tag](Button*) { shareTOF(tag); }, tag,
                                              QString::fromLatin1(target.picture), QString(), 0, false, false, 0, panel)
            ->setObjectName(QStringLiteral("share%1").arg(tag));
        // Each title sits 0.024 of the width below its button and is as wide as the button.
        Label* title = Customkongjian::createLableWithFrame(QRectF(target.x, frame.bottom() + 0.024 * W, 53, 15),
                                                            QString::fromUtf8(target.title), 11, Qt::white, 1, false,
                                                            false, 0, panel);
        title->setTextAlignment(Qt::AlignCenter);
    }
    m_mengban = panel;
    window->addOverlay(panel);
}

void Task_DetailsViewController::removeMengban()
{
    if (!m_mengban)
        return;
    // The tap that removes it may still be running in it.
    m_mengban->hide();
    m_mengban->deleteLater();
    // Cleared at once, so the check in sharTowx allows a new panel before the old one is deleted.
    m_mengban = nullptr;
}

void Task_DetailsViewController::shareTOF(int buttonTag)
{
    // The panel goes before the request, whatever the answer turns out to be.
    removeMengban();
    auto self = std::static_pointer_cast<Task_DetailsViewController>(shared_from_this());
    // Only the session is sent; the mission id is added to the link by shareLink.
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/mission/get_share_url"), ApiRequest::sessionParams(),
        [self, buttonTag](const QJsonObject& answer) {
            const QJsonObject data = answer.value(QLatin1String("data")).toObject();
            const QString link = Task_DetailsLogic::shareLink(
                ModelMapper::text(data.value(QLatin1String("url"))).value_or(QString()), self->m_mission_id);
            if (link.isEmpty()) {
                // Nothing to share: the server's word for it, or ours when it says nothing.
                const QString message = ApiResponse::message(answer);
                Toast::showText(self->view(), message.isEmpty() ? QStringLiteral("数据出错") : message, 1.0);
                return;
            }
            const auto weChat = Environment::current().weChat;
            // Without a WeChat link the share ends silently.
            if (!weChat)
                return;
            WebpageShare share;
            share.title = QString::fromUtf8(kShareTitle);
            share.description = ModelMapper::text(data.value(QLatin1String("content"))).value_or(QString());
            share.thumbnail = Images::named(QStringLiteral("Icon-60")).toImage();
            share.url = link;
            share.scene = Task_DetailsLogic::shareScene(buttonTag);
            // A share WeChat refuses is only logged; the user sees nothing.
            if (!weChat->sendShare(share))
                qCInfo(lcDetail) << "WeChat took no share";
        },
        [self](const HttpError&) { Toast::showText(self->view(), networkFailureText(), 2.0); });
}
