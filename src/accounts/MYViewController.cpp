/*
 * Shows and edits the signed-in account's profile: a fixed three-row table (avatar, enterprise
 * name, password change) and a sign-out button. The controller is the table's data source and
 * delegate. `cellForRowAtIndexPath` remembers the avatar view and name label it fills, so later
 * results update them in place. Choosing the avatar row offers the photo library or the camera.
 * The picked picture's edited form goes to `picked`, which after `kSaveDelay` runs `saveImage`:
 * get an upload token, upload to the object store, then set the stored key on the account through
 * `edit_info`. `quck` signs out through the logout endpoint, with `m_gate` allowing one request at
 * a time.
 */
#include "accounts/MYViewController.h"

#include "accounts/AccountRequests.h"
#include "accounts/AccountRowCell.h"
#include "accounts/AvatarPicture.h"
#include "accounts/ChangeName.h"
#include "accounts/ChangePwdViewController.h"
#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/device/CameraPermission.h"
#include "platform/device/CameraPicker.h"
#include "platform/device/PhotoPicker.h"
#include "platform/net/ObjectStoreUploader.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/Session.h"
#include "shell/UploadImageTool.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcProfile, "quillora.accounts.profile")

const char* const kRows[] = {"LOGO", "企业名", "修改密码"};
// The heights follow `kRows` by index, and their sum is 60 + 49 + 49 = 158, the table height set
// in `creatUI`.
constexpr double kRowHeights[] = {60, 49, 49};

}  // namespace

MYViewController::MYViewController() = default;

// The table is told to forget this controller, so it cannot call back into it once it is
// destroyed.
MYViewController::~MYViewController()
{
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void MYViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    // Insets are not adjusted, so the table stays exactly at the fixed y of 73.
    setAutomaticallyAdjustsScrollViewInsets(false);
    creatUI();
}

void MYViewController::creatUI()
{
    QWidget* root = view();
    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableview"));
    // 158 is the three row heights together, and scrolling is off, so every row shows at once.
    table->setGeometry(0, 73, W, 158);
    table->setScrollEnabled(false);
    table->setTableFooterView(new QWidget);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableview = table;

    auto* quit = new Button(Button::Kind::Custom, root);
    quit->setObjectName(QStringLiteral("quitButton"));
    // The sign-out button sits 150 above the screen's bottom, with an 18-wide margin on each side.
    quit->setGeometry(18, H - 150, W - 36, 50);
    quit->setTitle(QStringLiteral("退出登录"));
    quit->setTitleFont(systemFont(15));
    quit->setTitleColor(Qt::white);
    quit->setBackgroundColor(Colors::accent);
    quit->setCornerRadius(4);
    quit->setClipsToBounds(true);
    quit->setTag(100);
    quit->setAction([this] { quck(); });
}

// ---- The rows

int MYViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(std::size(kRows));
}

double MYViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // A row outside the three gets a height of 0.
    return indexPath.row >= 0 && indexPath.row < int(std::size(kRowHeights)) ? kRowHeights[indexPath.row] : 0;
}

TableViewCell* MYViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A dequeued cell of another type casts to null, and a fresh `AccountRowCell` is made in its
    // place.
    auto* cell = dynamic_cast<AccountRowCell*>(tableView.dequeueReusableCell(QString::fromLatin1(AccountRowCell::kIdentifier)));
    if (!cell)
        cell = new AccountRowCell;
    const int W = Window::screenSize().width();
    // The row is clamped to 0..2, so an index past the end shows the last row, "修改密码". For
    // example, row 5 becomes row 2.
    const int row = std::clamp(indexPath.row, 0, int(std::size(kRows)) - 1);
    cell->textLabel()->setText(QString::fromUtf8(kRows[row]));
    cell->textLabel()->setTextColor(Qt::black);
    // The arrow's top is 23 in the 60-high avatar row and 17.5 in the 49-high rows.
    cell->setArrowTop(row == 0 ? 23 : 17.5);

    if (row == 0) {
        ImageView* avatar = cell->avatar();
        // A 49-square image at y 5.5 is centred in the 60-high row, since (60 − 49) / 2 = 5.5. The
        // corner radius of 24.5 is half of 49, which makes the image round.
        avatar->setGeometry(QRectF(W - 84, 5.5, 49, 49).toRect());
        avatar->setCornerRadius(24.5);
        avatar->setClipsToBounds(true);
        avatar->setContentMode(ImageView::ContentMode::AspectFill);
        const QPixmap placeholder = Images::named(QStringLiteral("head_70_"));
        // The avatar has three sources in order: the picture saved in this screen, then a loadable
        // URL, then the placeholder. Cancelling any pending load keeps an older URL download from
        // replacing the image that is set.
        if (!m_savedAvatar.isNull()) {
            RemoteImageLoader::cancel(avatar);
            avatar->setImage(m_savedAvatar);
        } else if (RemoteImageLoader::isLoadableUrl(m_url)) {
            Environment::current().imageLoader->setImageWithURL(avatar, m_url, placeholder);
        } else {
            RemoteImageLoader::cancel(avatar);
            avatar->setImage(placeholder);
        }
        // The avatar view is kept so that `setAvatar` can show a newly saved picture without
        // reloading the table.
        m_headerImage = avatar;
    } else if (row == 1) {
        Label* label = cell->valueLabel();
        label->setGeometry(W - 104, 0, 80, 49);
        label->setText(m_name);
        label->setFont(systemFont(12));
        label->setTextColor(Colors::greyText);
        label->setTextAlignment(Qt::AlignCenter);
        // The name label is kept so that `name()` and the rename screen can read and update it.
        m_namelable = label;
    }
    return cell;
}

void MYViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    switch (indexPath.row) {
    case 0:
        initWithChangeHead();
        break;
    case 1: {
        auto rename = std::make_shared<ChangeName>();
        auto self = std::static_pointer_cast<MYViewController>(shared_from_this());
        // This aliasing pointer shares ownership of the whole controller while pointing at its
        // `ChangeNameDelegate` base. The rename screen's delegate therefore keeps the controller
        // alive.
        rename->setDelegate(std::shared_ptr<ChangeNameDelegate>(self, static_cast<ChangeNameDelegate*>(self.get())));
        // The label's text is preferred when the label exists, since it shows the latest rename.
        rename->setName(m_namelable ? m_namelable->text() : m_name);
        navigationController()->pushViewController(rename, true);
        break;
    }
    case 2:
        navigationController()->pushViewController(std::make_shared<ChangePwdViewController>(), true);
        break;
    default:
        break;
    }
}

void MYViewController::name(const QString& name)
{
    // The name is stored so that a cell built later shows it. An existing label is updated at
    // once.
    m_name = name;
    if (m_namelable)
        m_namelable->setText(name);
}

// ---- The avatar

void MYViewController::initWithChangeHead()
{
    auto sheet = AlertController::create(QString(), QString(), AlertController::Style::ActionSheet);
    // The first action opens the photo-library picker, and the second opens the camera through its
    // permission check.
    sheet->addAction(QStringLiteral("从手机选择"), AlertAction::Style::Default, [this] { upPickFromCam(); });
    sheet->addAction(QStringLiteral("拍照"), AlertAction::Style::Default, [this] { upPickFromLoca(); });
    sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    presentViewController(sheet, true);
}

void MYViewController::upPickFromCam()
{
    // The picker is held in a member while it is on screen; the picker callbacks release it when
    // it is dismissed.
    m_pickimage = Environment::current().makePhotoPicker(1);
    const PickerCallbacks callbacks = pickerCallbacks();
    m_pickimage->presentForEditing(view(), callbacks.edited, callbacks.cancelled);
}

void MYViewController::upPickFromLoca()
{
    CameraPermission& permission = *Environment::current().cameraPermission;
    switch (permission.authorizationStatus()) {
    case CameraPermission::Status::NotDetermined:
        // The system asks; the camera comes up at once, beside the question.
        permission.requestAccess([](bool) {});
        openCamera();
        break;
    // When access is denied, only an alert is shown and no camera is opened. Every other status
    // falls through to the camera.
    case CameraPermission::Status::Denied: {
        auto alert = AlertController::create(QStringLiteral("提示"), QStringLiteral("请在设备的 设置-隐私-相机 中允许访问相机。"));
        alert->addAction(QStringLiteral("确定"), AlertAction::Style::Cancel);
        presentViewController(alert, true);
        break;
    }
    default:
        openCamera();
        break;
    }
}

void MYViewController::openCamera()
{
    m_camera = Environment::current().makeCameraPicker();
    const PickerCallbacks callbacks = pickerCallbacks();
    m_camera->present(view(), callbacks.edited, callbacks.cancelled);
}

MYViewController::PickerCallbacks MYViewController::pickerCallbacks()
{
    // Held weakly: a picker that answers after the profile is gone changes nothing.
    std::weak_ptr<MYViewController> weak = std::static_pointer_cast<MYViewController>(shared_from_this());
    // This releases both pickers, whichever one was on screen. It runs on a pick and on a cancel
    // alike.
    auto dismissed = [weak] {
        if (auto self = weak.lock()) {
            self->m_pickimage.reset();
            self->m_camera.reset();
        }
    };
    // The pickers are released first, then only the edited picture is saved; the original is
    // ignored.
    return {[weak, dismissed](const QImage&, const QImage& edited) {
                dismissed();
                if (auto self = weak.lock())
                    self->picked(edited);
            },
            dismissed};
}

void MYViewController::picked(const QImage& edited)
{
    const QImage picture = AvatarPicture::scaled(edited);
    const QByteArray data = AvatarPicture::uploadData(edited);
    // The shown picture and the upload bytes both come from the edited image. If either is empty,
    // nothing is uploaded.
    if (picture.isNull() || data.isEmpty()) {
        qCInfo(lcProfile) << "the picked picture has no size; nothing is saved";
        return;
    }
    // The delayed call holds the screen until the save has started: a picture chosen just
    // before going back is still saved.
    auto self = std::static_pointer_cast<MYViewController>(shared_from_this());
    // `kSaveDelay` is 0.5 seconds. `self` is captured strongly, unlike in the picker callbacks.
    env::scheduler().after(kSaveDelay, [self, picture, data] { self->saveImage(picture, data); });
}

void MYViewController::saveImage(const QImage& picture, const QByteArray& data)
{
    auto self = std::static_pointer_cast<MYViewController>(shared_from_this());
    // Without an upload token, the failure is only logged; no toast is shown and the avatar stays
    // as it was.
    UploadImageTool::getQiniuUploadToken(
        [self, picture, data](const QString& token) {
            // The store chooses the key.
            ObjectStoreUploader(env::settings().string(QStringLiteral("pictures/upload_url")))
                .putData(data, std::nullopt, token, [self, picture](const QString&, const ObjectStoreResult& result) {
                    // An empty key counts as not stored, even when the result reports success
                    // without one.
                    const QString key = result.isStored() ? result.storedKey() : QString();
                    if (key.isEmpty()) {
                        // Not stored: the account keeps its avatar.
                        qCInfo(lcProfile) << "the avatar was not stored; status" << result.status;
                        AccountRequests::showNetworkFailure(*self);
                        return;
                    }
                    self->setAvatar(key, picture);
                });
        },
        [] { qCInfo(lcProfile) << "no upload token; the avatar is not saved"; });
}

void MYViewController::setAvatar(const QString& key, const QImage& picture)
{
    // The session parameters are sent together with the stored key as `data` and `type` "pic".
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("data"), key);
    params.insert(QStringLiteral("type"), QStringLiteral("pic"));
    auto self = std::static_pointer_cast<MYViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/edit_info"), params,
        [self, picture](const QJsonObject& answer) {
            if (ApiResponse::isSuccess(answer)) {
                // The new picture replaces the shown avatar only after the server accepts it. The
                // server's message is shown either way.
                self->m_savedAvatar = QPixmap::fromImage(picture);
                if (self->m_headerImage) {
                    // The pending URL load is cancelled so it cannot overwrite the new picture.
                    RemoteImageLoader::cancel(self->m_headerImage);
                    self->m_headerImage->setImage(self->m_savedAvatar);
                }
            }
            Toast::showText(self->view(), ApiResponse::message(answer), 2.0);
        },
        [self](const HttpError&) { AccountRequests::showNetworkFailure(*self); });
}

// ---- Signing out

void MYViewController::quck()
{
    // A second tap while a logout is pending does nothing. Only failures reopen the gate; after a
    // successful logout it stays closed.
    if (!m_gate.begin())
        return;
    auto self = std::static_pointer_cast<MYViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QStringLiteral("v3/login/logout"), ApiRequest::sessionParams(),
        [self](const QJsonObject& answer) {
            if (!ApiResponse::isSuccess(answer)) {
                qCInfo(lcProfile) << "the server did not sign out; the user stays signed in";
                self->m_gate.end();
                return;
            }
            // The server has ended the session: signed out once the toast has gone, whether or
            // not this screen still shows.
            Toast::showText(self->view(), ApiResponse::message(answer), 1.0);
            // The delay matches the toast's 1 second. The lambda captures nothing, so the sign-out
            // still happens if this screen has gone.
            env::scheduler().after(1.0, [] { Session::enterSignedOutState(); });
        },
        [self](const HttpError&) {
            self->m_gate.end();
            // The network-failure toast is also shown for 1 second.
            AccountRequests::showNetworkFailure(*self, 1.0);
        });
}
