/*
 * Runs the enterprise centre screen: a white header with the avatar, nickname and address that
 * opens the profile editor when tapped, and a grouped table of four rows in three sections. Each
 * appearance fetches the account again. The answer fills the header and the balance text, which is
 * kept in a field so that a balance row built later still shows it. Rows lead to the wallet
 * screen, found by name in the screen registry, to the feedback and about screens, or to an action
 * sheet that clears the caches folder, reloads the account and refreshes the size shown.
 */
#include "accounts/BusinessCenterViewController.h"

#include "accounts/AccountRequests.h"
#include "accounts/AccountRowCell.h"
#include "accounts/CacheFolder.h"
#include "accounts/GYWMViewController.h"
#include "accounts/MYViewController.h"
#include "accounts/YJFKViewController.h"
#include "platform/core/Environment.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/Paths.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Background.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/OverlayRequest.h"
#include "shell/ScreenRegistry.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/PictureUrl.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcCentre, "quillora.accounts.centre")

constexpr int kHeaderTop = 64;
// The header runs from y 64 to 156, and the table starts right below it at 64 + 92 = 156.
constexpr int kHeaderHeight = 92;
// Each row is 49 high. A 14-high arrow or cache label at top 17.5 sits centred, because (49 − 14)
// / 2 = 17.5.
constexpr double kRowHeight = 49;

// The icon is an image name passed to setImageNamed, and the text is UTF-8 and decoded when the
// cell is filled.
struct Row {
    const char* icon;
    const char* text;
};
// By section, as the table shows them.
const std::vector<std::vector<Row>> kSections = {
    {{"account", "我的钱包"}},
    {{"opinion", "意见反馈"}, {"clean", "清理缓存"}},
    {{"about_us", "关于我们"}},
};

// The header shows this picture while the account is missing or has no loadable picture address.
QPixmap placeholderAvatar()
{
    return Images::named(QStringLiteral("head_70_"));
}

// A missing or unreadable value gives an empty string, so the labels are cleared rather than left
// with old text.
QString textOf(const QJsonValue& value)
{
    return ModelMapper::text(value).value_or(QString());
}

}  // namespace

BusinessCenterViewController::BusinessCenterViewController() = default;

// The table is detached so that, if it outlives this controller, it no longer calls back into it.
BusinessCenterViewController::~BusinessCenterViewController()
{
    if (m_tablview) {
        m_tablview->setDataSource(nullptr);
        m_tablview->setDelegate(nullptr);
    }
}

QString BusinessCenterViewController::cachesFolder()
{
    return env::paths().cachesDir();
}

// setAutomaticallyAdjustsScrollViewInsets(false) keeps the table at its own frame below the
// header. The header is built before the table, and the account is fetched in viewWillAppear
// instead.
void BusinessCenterViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("企业中心"));
    if (auto stack = navigationController())
        stack->navigationBar()->setTitleTextAttributes(systemFont(18), Qt::black);
    // The table lies under the header, not at the top: its frame is its place.
    setAutomaticallyAdjustsScrollViewInsets(false);
    createUI();
    createUItableview();
}

void BusinessCenterViewController::viewWillAppear(bool animated)
{
    BaseviewController::viewWillAppear(animated);
    // The fetch runs on every appearance, so a change made in the profile editor shows when the
    // user comes back.
    loadData();
}

// ---- The header

void BusinessCenterViewController::createUI()
{
    const int W = Window::screenSize().width();
    auto* header = new QWidget(view());
    header->setObjectName(QStringLiteral("centreHeader"));
    header->setGeometry(0, kHeaderTop, W, kHeaderHeight);
    fillBackground(header, Qt::white);
    // The tap holds a raw this, so it relies on the header, a child of this screen's view, not
    // outliving the controller.
    new TapGesture(header, [this] { openProfile(); });

    m_headerimage = new ImageView(header);
    m_headerimage->setObjectName(QStringLiteral("headerimage"));
    m_headerimage->setGeometry(15, 10, 70, 70);
    // A radius of 35 is half of the 70-point side, which makes the avatar a circle.
    m_headerimage->setCornerRadius(35);
    m_headerimage->setContentMode(ImageView::ContentMode::AspectFill);
    m_headerimage->setClipsToBounds(true);

    m_home = new Label(header);
    m_home->setObjectName(QStringLiteral("home"));
    m_home->setGeometry(90, 20, 100, 20);
    m_home->setFont(systemFont(15));
    m_home->setTextColor(Colors::darkText);

    m_add = new Label(header);
    m_add->setObjectName(QStringLiteral("add"));
    m_add->setGeometry(90, 45, 150, 20);
    m_add->setFont(systemFont(13));
    m_add->setTextColor(Colors::greyText);

    auto* arrow = new ImageView(header);
    arrow->setGeometry(W - 24, 38, 8, 14);
    arrow->setImageNamed(QStringLiteral("arrow"));

    // A half-point line along the header's bottom, inset 15 points on each side.
    colouredView(header, QRectF(15, kHeaderHeight - 0.5, W - 30, 0.5), Colors::line2);

    // The header starts empty with the placeholder and waits for the answer of loadData.
    showEmptyHeader();
}

void BusinessCenterViewController::showEmptyHeader()
{
    // The null checks let this also run from the failure callback when the header is gone or not
    // yet built.
    if (m_home)
        m_home->clear();
    if (m_add)
        m_add->clear();
    if (m_headerimage) {
        RemoteImageLoader::cancel(m_headerimage);
        m_headerimage->setImage(placeholderAvatar());
    }
}

// ---- The account

void BusinessCenterViewController::loadData()
{
    // The overlay is put on the navigation stack's view when there is one, so it covers the bar
    // too, and on this view otherwise.
    auto stack = navigationController();
    // Each callback holds a shared pointer to the controller, which keeps it alive until the
    // answer or the failure arrives.
    auto self = std::static_pointer_cast<BusinessCenterViewController>(shared_from_this());
    // Handed over on a background queue; the overlay goes as soon as the request is on its way.
    OverlayRequest::get(
        stack ? stack->view() : view(), ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/user"),
        ApiRequest::sessionParams(),
        [self](const QJsonObject& answer) {
            // A refused answer leaves the header and the balance as they were and only logs it.
            if (ApiResponse::isSuccess(answer))
                self->accountArrived(answer);
            else
                qCInfo(lcCentre) << "the account was refused; the centre stays as it was";
        },
        [self](const HttpError&) {
            // A network failure empties the header back to the placeholder and shows the
            // two-second network toast.
            self->showEmptyHeader();
            AccountRequests::showNetworkFailure(*self);
        });
}

void BusinessCenterViewController::accountArrived(const QJsonObject& answer)
{
    // These two values come from the top level of the answer, not from its data object, and go
    // into the picture address with head_pic.
    m_bigEndUrl = textOf(answer.value(QLatin1String("big_endurl")));
    m_qiniuUrl = textOf(answer.value(QLatin1String("qiniu_url")));
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();

    // A balance of 12.5 becomes "余额: ¥12.50". The text is kept even when the row is not built yet,
    // and the row's cell picks it up later.
    if (const auto balance = ModelMapper::number(data.value(QLatin1String("balance")))) {
        m_moneyText = QString::asprintf("余额: ¥%.2f", *balance);
        if (m_money)
            m_money->setText(m_moneyText);
    } else {
        qCInfo(lcCentre) << "the account answer has no readable balance; the row keeps its text";
    }
    m_add->setText(textOf(data.value(QLatin1String("home_address"))));
    m_home->setText(textOf(data.value(QLatin1String("nickname"))));
    // The address is kept in m_url so the profile editor gets the same picture.
    m_url = PictureUrl::server(m_qiniuUrl, textOf(data.value(QLatin1String("head_pic"))), m_bigEndUrl);
    // An address that cannot be loaded falls back to the placeholder, after any load still aimed
    // at the avatar is cancelled.
    if (RemoteImageLoader::isLoadableUrl(m_url)) {
        Environment::current().imageLoader->setImageWithURL(m_headerimage.data(), m_url, placeholderAvatar());
    } else {
        RemoteImageLoader::cancel(m_headerimage);
        m_headerimage->setImage(placeholderAvatar());
    }
}

// ---- The table

void BusinessCenterViewController::createUItableview()
{
    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tablview"));
    // The table starts at the header's bottom, 156.
    table->setGeometry(0, kHeaderTop + kHeaderHeight, W, H - 141);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setTableFooterView(new QWidget);
    table->setRowHeight(kRowHeight);
    // This controller is both the source and the delegate, so the destructor must clear both.
    table->setDataSource(this);
    table->setDelegate(this);
    m_tablview = table;
}

int BusinessCenterViewController::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(kSections.size());
}

int BusinessCenterViewController::numberOfRowsInSection(TableView&, int section)
{
    // An index outside the three sections gives zero rows. Section 1 gives 2 rows, the other two
    // give 1 each.
    return section >= 0 && section < int(kSections.size()) ? static_cast<int>(kSections[section].size()) : 0;
}

double BusinessCenterViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

double BusinessCenterViewController::heightForHeaderInSection(TableView&, int section)
{
    // The first section gets almost no header, and the later ones get a 3-point gap.
    return section == 0 ? 0.1 : 3;
}

TableViewCell* BusinessCenterViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A reused cell comes back bare from prepareForReuse, and when none is free a new one is made.
    auto* cell = dynamic_cast<AccountRowCell*>(tableView.dequeueReusableCell(QString::fromLatin1(AccountRowCell::kIdentifier)));
    if (!cell)
        cell = new AccountRowCell;
    const int W = Window::screenSize().width();
    // at() throws on an index outside kSections, and the counts above keep the table within it.
    const Row& row = kSections.at(indexPath.section).at(indexPath.row);
    cell->imageView()->setImageNamed(QString::fromLatin1(row.icon));
    cell->textLabel()->setText(QString::fromUtf8(row.text));
    cell->textLabel()->setFont(systemFont(15));
    cell->textLabel()->setTextColor(Colors::darkText);
    // The arrow is set on every fill, so a reused cell always has it at the centred top.
    cell->setArrowTop(17.5);

    // cell->valueLabel() also shows the label, so only the rows that call this lambda have a value
    // on show.
    auto valueLabel = [cell](const QRect& frame) {
        Label* label = cell->valueLabel();
        label->setGeometry(frame);
        label->setFont(systemFont(12));
        label->setTextColor(Colors::greyText);
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // The money label spans x W − 140 to W − 40, which keeps it left of the arrow at W − 24.
    if (indexPath == IndexPath{0, 0}) {
        m_money = valueLabel(QRect(W - 140, 0, 100, int(kRowHeight)));
        m_money->setText(m_moneyText);
    } else if (indexPath == IndexPath{1, 0}) {
        // toAlignedRect keeps the half-point line visible: y 48.5 with height 0.5 becomes y 48
        // with height 1.
        cell->divider()->setGeometry(QRectF(15, kRowHeight - 0.5, W - 30, 0.5).toAlignedRect());
    } else if (indexPath == IndexPath{1, 1}) {
        // The cache size sits at x W − 80, 40 wide, and is read from the folder each time the row
        // is built.
        m_cacheLab = valueLabel(QRectF(W - 80, 17.5, 40, 14).toRect());
        updateCacheLabel();
    }
    return cell;
}

void BusinessCenterViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // The selection is cleared at once, so no row stays highlighted when the user comes back.
    tableView.deselectRowAtIndexPath(indexPath, false);
    std::shared_ptr<ViewController> next;
    if (indexPath == IndexPath{0, 0}) {
        openWallet();
    } else if (indexPath == IndexPath{1, 0}) {
        next = std::make_shared<YJFKViewController>();
        next->setTitle(QStringLiteral("意见反馈"));
    } else if (indexPath == IndexPath{1, 1}) {
        askToClearCache();
    } else if (indexPath == IndexPath{2, 0}) {
        next = std::make_shared<GYWMViewController>();
        next->setTitle(QStringLiteral("关于我们"));
    }
    // Only the feedback and about rows set next; the wallet and the cache rows are handled by
    // their own methods.
    if (next) {
        next->setHidesBottomBarWhenPushed(true);
        navigationController()->pushViewController(next, true);
    }
}

// ---- Where the centre leads

void BusinessCenterViewController::openProfile()
{
    auto profile = std::make_shared<MYViewController>();
    profile->setTitle(QStringLiteral("编辑资料"));
    // The nickname is read from the header label and the picture address from m_url, so both are
    // empty before the first answer.
    profile->setName(m_home ? m_home->text() : QString());
    profile->setUrl(m_url);
    profile->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(profile, true);
}

void BusinessCenterViewController::openWallet()
{
    // The balance label's whole text, prefix included.
    const QString mo = m_money ? m_money->text() : m_moneyText;
    // The wallet screen is made by name through the registry, with the title and the balance text
    // passed as parameters.
    auto wallet = ScreenRegistry::create(QStringLiteral("MoneyViewController"),
                                         {{QStringLiteral("title"), QStringLiteral("我的钱包")}, {QStringLiteral("mo"), mo}});
    // When no screen is registered under that name, the tap is only logged and nothing is pushed.
    if (!wallet) {
        qCWarning(lcCentre) << "no wallet screen is registered";
        return;
    }
    wallet->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(wallet, true);
}

// ---- The cache

void BusinessCenterViewController::updateCacheLabel()
{
    if (m_cacheLab)
        m_cacheLab->setText(CacheFolder::sizeText(cachesFolder()));
}

void BusinessCenterViewController::askToClearCache()
{
    // The sheet's message is the size shown in the row, or the folder's size measured now when
    // that row was never built.
    const QString size = m_cacheLab ? m_cacheLab->text() : CacheFolder::sizeText(cachesFolder());
    auto sheet = AlertController::create(QStringLiteral("清理缓存"), size, AlertController::Style::ActionSheet);
    // The confirm action holds a raw this and clears the folder only when it is chosen; cancel
    // does nothing.
    sheet->addAction(QStringLiteral("确定"), AlertAction::Style::Destructive, [this] { clearFile(); });
    sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    presentViewController(sheet, true);
}

void BusinessCenterViewController::clearFile()
{
    // After clearing, the account is fetched again, which also brings back the header under its
    // overlay.
    CacheFolder::clear(cachesFolder());
    loadData();
    // Already on the main thread: the success step runs here and now.
    clearCachSuccess();
}

void BusinessCenterViewController::clearCachSuccess()
{
    // The toast goes over the table when it exists, otherwise over the whole view, and the size is
    // then read again from the emptied folder.
    QWidget* over = m_tablview ? static_cast<QWidget*>(m_tablview.data()) : view();
    Toast::showImage(over, Images::named(QStringLiteral("icon_check(1)")), QStringLiteral("清理成功"), 1.0);
    updateCacheLabel();
}
